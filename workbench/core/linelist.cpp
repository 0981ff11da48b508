#include "workbench/core/linelist.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/core/bytes.h"

LineList::LineList(std::initializer_list<std::string_view> lines) { *this = lines; }

LineList::LineList(const std::vector<std::string>& lines) { *this = lines; }

LineList::LineList(size_t count, std::string_view line) { assign(count, line); }

LineList::LineList(const LineList& other) = default;

LineList::LineList(LineList&& other) noexcept { swap(other); }

LineList& LineList::operator=(const LineList& other) {
  if (this != &other) {
    LineList copy(other);
    swap(copy);
  }
  return *this;
}

LineList& LineList::operator=(LineList&& other) noexcept {
  if (this != &other) {
    LineList taken;
    taken.swap(other);
    swap(taken);
  }
  return *this;
}

LineList& LineList::operator=(std::initializer_list<std::string_view> lines) {
  // The lines may lie in this list's own storage: build aside, then take over.
  LineList built;
  size_t bytes = 0;
  for (std::string_view l : lines) bytes += l.size();
  built.reserve(lines.size(), bytes);
  for (std::string_view l : lines) built.push_back(l);
  swap(built);
  return *this;
}

LineList& LineList::operator=(const std::vector<std::string>& lines) {
  LineList built;
  size_t bytes = 0;
  for (const std::string& l : lines) bytes += l.size();
  built.reserve(lines.size(), bytes);
  for (const std::string& l : lines) built.push_back(l);
  swap(built);
  return *this;
}

std::string_view LineList::at(size_t i) const {
  if (i >= size()) throw std::out_of_range("LineList::at: line " + std::to_string(i) + " of " + std::to_string(size()));
  return (*this)[i];
}

namespace {

[[noreturn]] void ThrowTooLarge() { throw std::length_error("LineList: more than 4 GiB of lines"); }

}  // namespace

bool LineList::Holds(std::string_view line) const {
  const std::less<const char*> before;
  return data_ && !before(line.data(), data_) && !before(data_ + storage_->size, line.data() + line.size());
}

void LineList::MakeRoom(size_t more) {
  const size_t used = storage_ ? storage_->size : 0;
  if (more > kMaxBytes - used) ThrowTooLarge();
  if (storage_ && used + more <= storage_->capacity) return;
  const bool shared = storage_ && storage_.use_count() > 1;
  // A shared storage stays as it is for the other lists; this list takes
  // only its own lines along, so that a few lines of a large log never
  // copy the whole of it.
  const size_t keep = shared ? byteSize_ : used;
  if (more > kMaxBytes - keep) ThrowTooLarge();
  const size_t needed = keep + more;
  // Geometric growth, so that appending line by line copies every byte a
  // bounded number of times.
  const size_t current = shared ? 0 : (storage_ ? storage_->capacity : 0);
  const size_t capacity = std::clamp<size_t>(std::max(needed, current + current / 2), 64, kMaxBytes);
  auto grown = std::make_shared<Storage>();
  grown->bytes.reset(new char[capacity]);
  grown->capacity = capacity;
  char* const to = grown->bytes.get();
  if (shared) {
    size_t at = 0;
    for (Span& span : spans_) {
      if (span.length) std::memcpy(to + at, data_ + span.begin, span.length);
      span.begin = static_cast<uint32_t>(at);
      at += span.length;
    }
    grown->size = at;
  } else {
    if (used) std::memcpy(to, data_, used);
    grown->size = used;
  }
  storage_ = std::move(grown);
  data_ = storage_->bytes.get();
}

void LineList::push_back(std::string_view line) {
  if (adopted_) Expand();
  if (reversed_) Straighten();
  const size_t n = line.size();
  if (n == 0) {
    spans_.push_back(Span{0, 0});
    return;
  }
  if (Holds(line)) {
    // A line already in the storage: only its position is kept.
    spans_.push_back(Span{static_cast<uint32_t>(line.data() - data_), static_cast<uint32_t>(n)});
    byteSize_ += n;
    return;
  }
  // `line` lies outside the storage (or in another list's), so growing this
  // one never moves it.
  MakeRoom(n);
  Storage& s = *storage_;
  std::memcpy(s.bytes.get() + s.size, line.data(), n);
  // The bytes count as used only once their line is in the list.
  spans_.push_back(Span{static_cast<uint32_t>(s.size), static_cast<uint32_t>(n)});
  s.size += n;
  byteSize_ += n;
}

void LineList::pop_back() {
  if (adopted_) Expand();
  if (reversed_) Straighten();
  const Span last = spans_.back();
  spans_.pop_back();
  // The bytes stay: another line of the list may show the same ones.
  byteSize_ -= last.length;
}

void LineList::ForgetLines() {
  adopted_ = false;
  starts_ = std::vector<uint32_t>();
  adoptedSize_ = 0;
  spans_.clear();
  byteSize_ = 0;
  reversed_ = false;
}

void LineList::clear() {
  ForgetLines();
  if (storage_ && storage_.use_count() == 1) {
    storage_->size = 0;
  } else {
    storage_.reset();
    data_ = nullptr;
  }
}

void LineList::ClearAndShareStorage(const LineList& source) {
  if (this == &source) {
    ForgetLines();
    return;
  }
  clear();
  storage_ = source.storage_;
  data_ = source.data_;
}

void LineList::Adopt(std::unique_ptr<char[]> bytes, size_t size, size_t capacity) {
  if (capacity > kMaxBytes || size > capacity) ThrowTooLarge();
  LineList built;
  const char* const base = bytes.get();
  // One line per LF in the usual case; lone CRs only add to it.
  size_t lfs = 0;
  for (const char *p = base, *end = p + size;
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))); ++p)
    ++lfs;
  built.starts_.reserve(lfs + 1);
  size_t total = 0;
  if (size) {
    bytes::ForEachLine(std::string_view(base, size), [&](std::string_view line) {
      built.starts_.push_back(static_cast<uint32_t>(line.data() - base));
      total += line.size();
    });
  }
  // Nothing below throws: the list changes only now.
  auto storage = std::make_shared<Storage>();
  storage->bytes = std::move(bytes);
  storage->size = size;
  storage->capacity = capacity;
  built.data_ = storage->bytes.get();
  built.storage_ = std::move(storage);
  built.byteSize_ = total;
  built.adopted_ = true;
  built.adoptedSize_ = static_cast<uint32_t>(size);
  swap(built);
}

void LineList::Expand() {
  std::vector<Span> spans;
  spans.reserve(starts_.size() + 1);
  for (size_t p = 0; p < starts_.size(); ++p) {
    const std::string_view line = AdoptedLine(p);
    spans.push_back(Span{starts_[p], static_cast<uint32_t>(line.size())});
  }
  spans_.swap(spans);
  adopted_ = false;
  starts_ = std::vector<uint32_t>();
  adoptedSize_ = 0;
}

void LineList::reserve(size_t lines, size_t bytes) {
  if (adopted_) Expand();
  spans_.reserve(spans_.size() + lines);
  if (bytes) MakeRoom(bytes);
}

void LineList::assign(size_t count, std::string_view line) {
  // One copy of the line, and `count` positions of it.
  LineList built;
  built.spans_.reserve(count);
  if (count) built.push_back(line);
  const Span one = built.spans_.empty() ? Span{0, 0} : built.spans_[0];
  built.spans_.assign(count, one);
  built.byteSize_ = count * line.size();
  swap(built);
}

void LineList::swap(LineList& other) noexcept {
  using std::swap;
  swap(storage_, other.storage_);
  swap(data_, other.data_);
  swap(spans_, other.spans_);
  swap(adopted_, other.adopted_);
  swap(starts_, other.starts_);
  swap(adoptedSize_, other.adoptedSize_);
  swap(byteSize_, other.byteSize_);
  swap(reversed_, other.reversed_);
}

void LineList::Straighten() {
  reversed_ = false;
  if (adopted_) Expand();
  std::reverse(spans_.begin(), spans_.end());
}

bool operator==(const LineList& a, const LineList& b) {
  if (a.size() != b.size() || a.byteSize_ != b.byteSize_) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool operator==(const LineList& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

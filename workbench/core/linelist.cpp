#include "workbench/core/linelist.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

LineList::LineList(std::initializer_list<std::string_view> lines) { *this = lines; }

LineList::LineList(const std::vector<std::string>& lines) { *this = lines; }

LineList::LineList(size_t count, std::string_view line) { assign(count, line); }

LineList::LineList(const LineList& other)
    : bytes_(other.byteSize_ ? new char[other.byteSize_] : nullptr),
      byteSize_(other.byteSize_),
      byteCapacity_(other.byteSize_),
      ends_(other.ends_),
      reversed_(other.reversed_) {
  if (byteSize_) std::memcpy(bytes_.get(), other.bytes_.get(), byteSize_);
}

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
  // The lines may lie in this list's own buffer: build aside, then take over.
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

size_t LineList::GrownCapacity(size_t bytes) const {
  if (bytes > kMaxBytes) ThrowTooLarge();
  // Geometric growth, so that appending line by line copies every byte a
  // bounded number of times.
  return std::clamp<size_t>(std::max(bytes, byteCapacity_ + byteCapacity_ / 2), 64, kMaxBytes);
}

void LineList::GrowBytes(size_t bytes) {
  if (bytes <= byteCapacity_) return;
  if (bytes > kMaxBytes) ThrowTooLarge();
  std::unique_ptr<char[]> grown(new char[bytes]);
  if (byteSize_) std::memcpy(grown.get(), bytes_.get(), byteSize_);
  bytes_ = std::move(grown);
  byteCapacity_ = bytes;
}

bool LineList::Holds(std::string_view line) const {
  const std::less<const char*> before;
  const char* const b = bytes_.get();
  return b && !before(line.data(), b) && before(line.data(), b + byteSize_);
}

void LineList::push_back(std::string_view line) {
  if (reversed_) {
    if (Holds(line)) {
      // Putting the lines into order moves the bytes `line` points to.
      const std::string copy(line);
      Straighten();
      push_back(copy);
      return;
    }
    Straighten();
  }
  const size_t n = line.size();
  if (n > kMaxBytes - byteSize_) ThrowTooLarge();
  if (byteSize_ + n > byteCapacity_) {
    // `line` may point into the buffer that is about to be replaced: copy
    // it over into the new one before the old one goes.
    const size_t capacity = GrownCapacity(byteSize_ + n);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (byteSize_) std::memcpy(grown.get(), bytes_.get(), byteSize_);
    if (n) std::memcpy(grown.get() + byteSize_, line.data(), n);
    ends_.push_back(static_cast<uint32_t>(byteSize_ + n));
    bytes_ = std::move(grown);
    byteCapacity_ = capacity;
  } else {
    // The new bytes go past the used part, so a line of this list never
    // overlaps them.
    if (n) std::memcpy(bytes_.get() + byteSize_, line.data(), n);
    ends_.push_back(static_cast<uint32_t>(byteSize_ + n));
  }
  byteSize_ += n;
}

void LineList::pop_back() {
  if (reversed_) Straighten();
  ends_.pop_back();
  byteSize_ = ends_.empty() ? 0 : ends_.back();
}

void LineList::clear() {
  ends_.clear();
  byteSize_ = 0;
  reversed_ = false;
}

void LineList::reserve(size_t lines, size_t bytes) {
  ends_.reserve(lines);
  GrowBytes(bytes);
}

void LineList::assign(size_t count, std::string_view line) {
  LineList built;
  built.reserve(count, count * line.size());
  for (size_t i = 0; i < count; ++i) built.push_back(line);
  swap(built);
}

void LineList::swap(LineList& other) noexcept {
  using std::swap;
  swap(bytes_, other.bytes_);
  swap(byteSize_, other.byteSize_);
  swap(byteCapacity_, other.byteCapacity_);
  swap(ends_, other.ends_);
  swap(reversed_, other.reversed_);
}

void LineList::Straighten() {
  reversed_ = false;
  const size_t n = ends_.size();
  if (n < 2) return;
  // Turning the whole buffer around puts the lines into their order, each
  // with its bytes backwards: stored line p then ends where stored line p
  // started, counted from the buffer's end.
  char* const b = bytes_.get();
  std::reverse(b, b + byteSize_);
  const auto total = static_cast<uint32_t>(byteSize_);
  std::reverse(ends_.begin(), ends_.end());
  // ends_[i] is now the old end of the line that becomes line i; its new
  // end is the total less the old start, the old end of ends_[i + 1].
  for (size_t i = 0; i + 1 < n; ++i) ends_[i] = total - ends_[i + 1];
  ends_[n - 1] = total;
  uint32_t begin = 0;
  for (const uint32_t end : ends_) {
    std::reverse(b + begin, b + end);
    begin = end;
  }
}

bool operator==(const LineList& a, const LineList& b) {
  if (a.size() != b.size() || a.byteSize_ != b.byteSize_) return false;
  if (a.reversed_ == b.reversed_)
    return a.ends_ == b.ends_ && (a.byteSize_ == 0 || std::memcmp(a.bytes_.get(), b.bytes_.get(), a.byteSize_) == 0);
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

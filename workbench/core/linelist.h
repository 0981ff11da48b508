#pragma once
// A list of byte lines over one piece of storage: the bytes of the lines lie
// in a buffer, and the list keeps where each line starts and how long it is
// (eight bytes a line; a list read from a file keeps only the starts, four
// bytes a line, until it is changed). Lines are read as std::string_view, which stay valid
// until the list is next changed or destroyed.
//
// Lists share storage instead of copying bytes: a copy of a list, and a
// list cleared with ClearAndShareStorage(source) that then takes lines of
// `source`, point into the same buffer. Bytes once in a buffer never change
// or move while another list shares it; a list that has to grow a shared
// buffer takes a grown copy of its own. So a file read into one buffer
// (Adopt) is the only copy of its bytes, whatever lists are made from it.
//
// Reversing only marks the list as read backwards; the line positions are
// put into the new order when a line is appended or removed at the end.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineList {
 public:
  using value_type = std::string_view;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = std::string_view;
  using const_reference = std::string_view;

  // A random-access iterator yielding the lines as std::string_view.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using pointer = void;

    const_iterator() = default;
    std::string_view operator*() const { return (*list_)[index_]; }
    std::string_view operator[](difference_type n) const {
      return (*list_)[static_cast<size_t>(static_cast<difference_type>(index_) + n)];
    }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++index_;
      return old;
    }
    const_iterator& operator--() {
      --index_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator old = *this;
      --index_;
      return old;
    }
    const_iterator& operator+=(difference_type n) {
      index_ = static_cast<size_t>(static_cast<difference_type>(index_) + n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.index_ <=> b.index_;
    }

   private:
    friend class LineList;
    const_iterator(const LineList* list, size_t index) : list_(list), index_(index) {}
    const LineList* list_ = nullptr;
    size_t index_ = 0;
  };
  using iterator = const_iterator;

  // The most bytes one storage holds (line positions are 32-bit offsets).
  static constexpr size_t kMaxBytes = UINT32_MAX;

  LineList() = default;
  LineList(std::initializer_list<std::string_view> lines);
  explicit LineList(const std::vector<std::string>& lines);
  // `count` copies of `line`.
  LineList(size_t count, std::string_view line);
  // The lines of a range (anything convertible to std::string_view).
  template <std::input_iterator It>
  LineList(It first, It last) {
    if constexpr (std::forward_iterator<It>) spans_.reserve(static_cast<size_t>(std::distance(first, last)));
    for (; first != last; ++first) push_back(std::string_view(*first));
  }

  LineList(const LineList& other);
  LineList(LineList&& other) noexcept;
  LineList& operator=(const LineList& other);
  LineList& operator=(LineList&& other) noexcept;
  LineList& operator=(std::initializer_list<std::string_view> lines);
  LineList& operator=(const std::vector<std::string>& lines);
  ~LineList() = default;

  size_t size() const { return adopted_ ? starts_.size() : spans_.size(); }
  bool empty() const { return size() == 0; }
  // The number of bytes of all lines together.
  size_t byteSize() const { return byteSize_; }
  // The bytes the storage holds without growing (shared with the lists that
  // share it).
  size_t byteCapacity() const { return storage_ ? storage_->capacity : 0; }
  // The bytes of the storage in use, which may hold more than this list's
  // lines (line ends of an adopted file, lines of lists sharing it).
  size_t storageSize() const { return storage_ ? storage_->size : 0; }

  std::string_view operator[](size_t i) const {
    const size_t p = reversed_ ? size() - 1 - i : i;
    if (adopted_) return AdoptedLine(p);
    const Span s = spans_[p];
    return std::string_view(data_ + s.begin, s.length);
  }
  // As operator[], but throws std::out_of_range for a line past the end.
  std::string_view at(size_t i) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // Appends `line`, which may be a line of this list itself. Bytes that lie
  // in the list's storage are not copied, any other line is copied in.
  // Throws std::length_error when the storage would pass kMaxBytes.
  void push_back(std::string_view line);
  // Removes the last line.
  void pop_back();
  // Removes every line; storage nobody else shares is kept for the next lines.
  void clear();
  // Removes every line and shares the storage of `source`: lines of
  // `source` appended from then on cost no bytes.
  void ClearAndShareStorage(const LineList& source);
  // Takes the first `size` of the `capacity` bytes of `bytes` as the
  // storage, and the lines in them split at line ends (CR LF, LF or a lone
  // CR; a last line without an end is kept; NUL bytes are data) as the
  // lines. No byte is copied; the room past `size` takes lines appended
  // later. Throws std::length_error above kMaxBytes and std::bad_alloc when
  // the line positions find no memory; the list is then unchanged.
  void Adopt(std::unique_ptr<char[]> bytes, size_t size, size_t capacity);
  // Makes room for `lines` more lines and `bytes` more bytes copied in; a
  // list that stays within both does not reallocate.
  void reserve(size_t lines, size_t bytes);
  // Replaces the lines by `count` copies of `line`.
  void assign(size_t count, std::string_view line);
  void swap(LineList& other) noexcept;

  // Turns the order of the lines around. Takes no time and no memory: the
  // list only reads itself the other way round from then on.
  void Reverse() { reversed_ = !reversed_ && !empty(); }

  friend bool operator==(const LineList& a, const LineList& b);
  friend bool operator==(const LineList& a, const std::vector<std::string>& b);

 private:
  // Drops every line, keeping the storage as it is.
  void ForgetLines();
  // One buffer of bytes, shared by the lists that point into it.
  struct Storage {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;  // bytes in use, from the start
    size_t capacity = 0;
  };
  // Where a line lies in the storage.
  struct Span {
    uint32_t begin;
    uint32_t length;
  };

  // True when `line` lies in this list's storage.
  bool Holds(std::string_view line) const;
  // Makes room for `more` bytes past the storage's end, keeping every byte
  // in it; a shared storage is left as it is and copied.
  void MakeRoom(size_t more);
  // Puts the line positions of a reversed list into their order.
  void Straighten();
  // The line stored p-th in an adopted list: from its start up to the
  // next line's start (the end of the adopted bytes for the last), less
  // the line end (the lines hold no CR or LF, so the end is what is left).
  std::string_view AdoptedLine(size_t p) const {
    const uint32_t begin = starts_[p];
    uint32_t end = p + 1 < starts_.size() ? starts_[p + 1] : adoptedSize_;
    if (end > begin && data_[end - 1] == '\n') --end;
    if (end > begin && data_[end - 1] == '\r') --end;
    return std::string_view(data_ + begin, end - begin);
  }
  // Turns an adopted list into one of spans, before it is changed.
  void Expand();

  std::shared_ptr<Storage> storage_;
  // The storage's bytes (null without storage).
  const char* data_ = nullptr;
  std::vector<Span> spans_;
  // An adopted list keeps only where each line starts (four bytes a line),
  // until it is changed.
  bool adopted_ = false;
  std::vector<uint32_t> starts_;
  uint32_t adoptedSize_ = 0;
  // The bytes of all lines together.
  size_t byteSize_ = 0;
  // True when line i is the one stored (size - 1 - i)-th.
  bool reversed_ = false;
};

inline void swap(LineList& a, LineList& b) noexcept { a.swap(b); }

#pragma once
// A list of byte lines in one piece of storage: the bytes of all lines one
// after the other in a single buffer, and the end offset of every line. A
// line costs its bytes plus four, instead of a string object and a heap
// block of its own. Lines are read as std::string_view, which stay valid
// until the list is next changed or destroyed.
//
// Every list owns its bytes: copying lines from one list into another
// copies them, so no list ever points into another.
//
// Reversing only marks the list as read backwards; the bytes are put into
// the new order in place (no second buffer) when a line is appended or
// removed at the end.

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

  // The most bytes one list holds (the line ends are kept as 32-bit offsets).
  static constexpr size_t kMaxBytes = UINT32_MAX;

  LineList() = default;
  LineList(std::initializer_list<std::string_view> lines);
  explicit LineList(const std::vector<std::string>& lines);
  // `count` copies of `line`.
  LineList(size_t count, std::string_view line);
  // The lines of a range (anything convertible to std::string_view).
  template <std::input_iterator It>
  LineList(It first, It last) {
    if constexpr (std::forward_iterator<It>) ends_.reserve(static_cast<size_t>(std::distance(first, last)));
    for (; first != last; ++first) push_back(std::string_view(*first));
  }

  LineList(const LineList& other);
  LineList(LineList&& other) noexcept;
  LineList& operator=(const LineList& other);
  LineList& operator=(LineList&& other) noexcept;
  LineList& operator=(std::initializer_list<std::string_view> lines);
  LineList& operator=(const std::vector<std::string>& lines);
  ~LineList() = default;

  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // The number of bytes of all lines together.
  size_t byteSize() const { return byteSize_; }
  // The bytes the buffer holds without growing.
  size_t byteCapacity() const { return byteCapacity_; }

  std::string_view operator[](size_t i) const {
    const size_t p = reversed_ ? ends_.size() - 1 - i : i;
    const size_t begin = p == 0 ? 0 : ends_[p - 1];
    return std::string_view(bytes_.get() + begin, ends_[p] - begin);
  }
  // As operator[], but throws std::out_of_range for a line past the end.
  std::string_view at(size_t i) const;
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size() - 1]; }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // Appends a copy of `line`, which may be a line of this list itself.
  // Throws std::length_error when the list would pass kMaxBytes.
  void push_back(std::string_view line);
  // Removes the last line.
  void pop_back();
  // Removes every line; the storage is kept for the next lines.
  void clear();
  // Makes room for `lines` lines of `bytes` bytes together; a list that
  // stays within both does not reallocate.
  void reserve(size_t lines, size_t bytes);
  // Replaces the lines by `count` copies of `line`.
  void assign(size_t count, std::string_view line);
  void swap(LineList& other) noexcept;

  // Turns the order of the lines around. Takes no time and no memory: the
  // list only reads itself the other way round from then on.
  void Reverse() { reversed_ = !reversed_ && !ends_.empty(); }

  friend bool operator==(const LineList& a, const LineList& b);
  friend bool operator==(const LineList& a, const std::vector<std::string>& b);

 private:
  // The capacity to grow to for `bytes` bytes of lines.
  size_t GrownCapacity(size_t bytes) const;
  // Lets the buffer hold at least `bytes` bytes (exactly that many when it
  // has to grow), keeping its contents.
  void GrowBytes(size_t bytes);
  // True when `line` lies in this list's buffer.
  bool Holds(std::string_view line) const;
  // Puts the lines of a reversed list into their order in place.
  void Straighten();

  std::unique_ptr<char[]> bytes_;
  size_t byteSize_ = 0;
  size_t byteCapacity_ = 0;
  // ends_[p]: the offset just past the line stored p-th in the buffer; the
  // line starts at the end of the one before (line 0 at offset 0).
  std::vector<uint32_t> ends_;
  // True when line i is the one stored (size - 1 - i)-th.
  bool reversed_ = false;
};

inline void swap(LineList& a, LineList& b) noexcept { a.swap(b); }

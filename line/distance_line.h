// The in-memory distance line: character labels at whole-metre positions,
// in line order. Melee groups are a "[" entry, the members, and a "]" entry;
// the markers are entries like any other and carry positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace distance {

inline constexpr char kGroupOpen[] = "[";
inline constexpr char kGroupClose[] = "]";

struct LineEntry {
  std::string label;      // a character's name, or exactly "[" or "]"
  std::int32_t position;  // whole metres along the line
};

// Entries in line order: a doubly linked list. Entries are inserted and
// erased anywhere, and iterators to the other entries stay valid through
// both. The nodes live in one array and erased nodes are reused, so a whole
// command's edits cost about one allocation instead of one per entry.
// References to entries (unlike iterators) do not survive an insert.
class DistanceLine {
  static constexpr std::uint32_t kEnd = UINT32_MAX;

  struct Node {
    LineEntry entry;
    std::uint32_t previous;
    std::uint32_t next;
  };

  template <bool Constant>
  class Iterator {
    using Line = std::conditional_t<Constant, const DistanceLine, DistanceLine>;

   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = LineEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Constant, const LineEntry*, LineEntry*>;
    using reference = std::conditional_t<Constant, const LineEntry&, LineEntry&>;

    Iterator() = default;
    Iterator(Line* line, std::uint32_t node) : line_(line), node_(node) {}
    // Every iterator converts to its constant form.
    operator Iterator<true>() const
      requires(!Constant)
    {
      return {line_, node_};
    }

    reference operator*() const { return line_->nodes_[node_].entry; }
    pointer operator->() const { return &line_->nodes_[node_].entry; }
    Iterator& operator++() {
      node_ = line_->nodes_[node_].next;
      return *this;
    }
    Iterator& operator--() {
      node_ = node_ == kEnd ? line_->last_ : line_->nodes_[node_].previous;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    Iterator operator--(int) {
      Iterator before = *this;
      --*this;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.node_ == b.node_; }

   private:
    friend class DistanceLine;
    Line* line_ = nullptr;
    std::uint32_t node_ = kEnd;
  };

 public:
  using value_type = LineEntry;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  iterator begin() { return {this, first_}; }
  iterator end() { return {this, kEnd}; }
  const_iterator begin() const { return {this, first_}; }
  const_iterator end() const { return {this, kEnd}; }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  LineEntry& front() { return nodes_[first_].entry; }
  const LineEntry& front() const { return nodes_[first_].entry; }
  LineEntry& back() { return nodes_[last_].entry; }
  const LineEntry& back() const { return nodes_[last_].entry; }

  // Room for `entries` entries without another allocation.
  void reserve(std::size_t entries) { nodes_.reserve(entries); }

  void clear() {
    nodes_.clear();
    first_ = last_ = free_ = kEnd;
    size_ = 0;
  }

  // Inserts `entry` before `place` and returns where it now stands.
  iterator insert(const_iterator place, LineEntry entry) {
    const std::uint32_t node = TakeNode(std::move(entry));
    const std::uint32_t next = place.node_;
    const std::uint32_t previous = next == kEnd ? last_ : nodes_[next].previous;
    nodes_[node].previous = previous;
    nodes_[node].next = next;
    (previous == kEnd ? first_ : nodes_[previous].next) = node;
    (next == kEnd ? last_ : nodes_[next].previous) = node;
    ++size_;
    return {this, node};
  }

  void push_back(LineEntry entry) { insert(end(), std::move(entry)); }

  // Erases the entry at `place` (never end()) and returns the one after it.
  iterator erase(const_iterator place) {
    const std::uint32_t node = place.node_;
    const std::uint32_t previous = nodes_[node].previous;
    const std::uint32_t next = nodes_[node].next;
    (previous == kEnd ? first_ : nodes_[previous].next) = next;
    (next == kEnd ? last_ : nodes_[next].previous) = previous;
    nodes_[node].entry.label.clear();
    nodes_[node].next = free_;
    free_ = node;
    --size_;
    return {this, next};
  }

 private:
  std::uint32_t TakeNode(LineEntry&& entry) {
    if (free_ == kEnd) {
      nodes_.push_back({std::move(entry), kEnd, kEnd});
      return static_cast<std::uint32_t>(nodes_.size() - 1);
    }
    const std::uint32_t node = free_;
    free_ = nodes_[node].next;
    nodes_[node].entry = std::move(entry);
    return node;
  }

  std::vector<Node> nodes_;  // in order of creation, not line order
  std::uint32_t first_ = kEnd;
  std::uint32_t last_ = kEnd;
  std::uint32_t free_ = kEnd;  // erased nodes, chained through `next`
  std::size_t size_ = 0;
};

using EntryIterator = DistanceLine::iterator;

inline bool IsGroupOpen(const LineEntry& entry) { return entry.label == kGroupOpen; }
inline bool IsGroupClose(const LineEntry& entry) { return entry.label == kGroupClose; }

// Reads a line text. Any text is read as far as the rules reach; see
// line_parser.cpp for the grammar.
// Example: ParseLine("A-5m-[B/C]") -> A(0) [(5) B(5) C(5) ](5)
DistanceLine ParseLine(std::string_view text);

// Writes `line` in normal form: gaps with "m", a zero gap as "/", groups of
// two or more members in brackets.
std::string FormatLine(const DistanceLine& line);

// Appends what FormatLine writes to `out`, so a reply can be built in one
// string.
void AppendLineText(std::string& out, const DistanceLine& line);

namespace detail {

// FormatLine as the literal recipe: every gap written as "-<n>m-", then
// three replacements over the whole text. FormatLine writes the same bytes
// in one pass wherever that is provably equal, and falls back to this.
std::string FormatLineByReplacement(const DistanceLine& line);

}  // namespace detail
}  // namespace distance

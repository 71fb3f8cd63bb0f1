// The text of a profile (INI) file as the Windows profile functions read it,
// and the edit of one key that keeps every other line byte for byte.
//
//   [Section]        ; a section runs to the next header line
//   key=value        ; white space around key and value is not part of them
//
// Lines end with CRLF or LF. Section and key names match without regard to
// ASCII case (the bytes of a two-byte Shift-JIS character never fold). Only
// the first section of a name counts, and in it the first matching key.
// The host reads its own settings files strictly, in host/core/config_file.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/line_start_scan.h"

namespace distance::ini {

// The value of `key` in `section`, without surrounding white space or one
// pair of enclosing quotation marks; nullopt when section or key is missing.
// Every command reads the store, so this looks only at the lines that a
// block-at-a-time scan (line_start_scan.h) picks out.
std::optional<std::string> FindValue(std::string_view content, std::string_view section,
                                     std::string_view key);

// FindValue over a text that comes in pieces, as a file read a block at a
// time does: each piece but the last ends with a line feed, so that no line
// is split, and the answer is the one FindValue gives for the whole text.
// It is often known before the end (the key found, or its section ended),
// and then no more of the text needs reading.
//
// Example: ValueSearch search("Distance", "#b");
//          search.Feed("[Distance]\r\n#a=A-1m-B\r\n");  -> false (not yet known)
//          search.Feed("#b=C-2m-D\r\n");                 -> true
//          search.value()                                 -> "C-2m-D"
class ValueSearch {
 public:
  ValueSearch(std::string_view section, std::string_view key,
              detail::ScanPath path = detail::BestScanPath());

  // Looks at the next piece; true once the answer is known.
  bool Feed(std::string_view piece);
  // The value found so far: nullopt until the key is found.
  const std::optional<std::string>& value() const { return value_; }

 private:
  enum class Phase { kSection, kBody, kDone };
  // The next line of `piece` from `at` that may matter in this phase, or npos.
  std::size_t NextLine(std::string_view piece, std::size_t at) const;

  std::string section_;
  std::string key_;
  detail::ScanPath path_;
  Phase phase_ = Phase::kSection;
  std::optional<std::string> value_;
};

// One change to a text: `removed` bytes from `start` give way to
// `inserted`. A file is rewritten from the pieces around it, so the whole
// new text never has to be held beside the old one.
struct TextEdit {
  std::size_t start = 0;
  std::size_t removed = 0;
  std::string inserted;

  // True when the edit leaves `content` as it was.
  bool ChangesNothing(std::string_view content) const {
    return content.substr(start, removed) == inserted;
  }
  // The size of `content` once edited.
  std::size_t EditedSize(std::string_view content) const {
    return content.size() - removed + inserted.size();
  }
};

// EditValue over a text that comes in pieces, as ValueSearch takes them:
// once the pieces are fed (all of them, or up to where Feed says the line
// is known), Edit gives the edit that EditValue gives for the whole text.
class KeyLineSearch {
 public:
  // `path` picks the lines that may matter a block at a time (see
  // line_start_scan.h); nothing looks at every line.
  KeyLineSearch(std::string_view section, std::string_view key,
                std::optional<detail::ScanPath> path = detail::BestScanPath());

  // Looks at the next piece; true once the edit is known.
  bool Feed(std::string_view piece);
  // The edit for `value` (see EditValue) of a text of `size` bytes, which
  // ends with a line feed or not.
  TextEdit Edit(std::optional<std::string_view> value, std::size_t size,
                bool endsWithLineFeed) const;
  // True when `edit` (of Edit) leaves the text as it was.
  bool ChangesNothing(const TextEdit& edit) const { return edit.inserted == keyLine_; }

 private:
  // The next line of `piece` from `at` that may matter in this phase, or npos.
  std::size_t NextLine(std::string_view piece, std::size_t at) const;

  std::string section_;  // as given: a new header spells it so
  std::string key_;      // as given: a new key line spells it so
  std::string_view wantedSection_;  // the two trimmed, in the strings above
  std::string_view wantedKey_;
  std::optional<detail::ScanPath> path_;
  std::size_t fed_ = 0;  // the bytes of the pieces before the next one
  bool done_ = false;
  std::optional<std::size_t> appendAt_;  // the section's: behind its last non-blank line
  std::optional<std::size_t> keyStart_;
  std::string keyLine_;           // the key's line with its line end, once found
  std::size_t keyTextSize_ = 0;   // of which the line without its end
};

// The edit that sets `key` of `section` to `value` (its line replaced in
// place, keeping the key's spelling; or appended to the section; or in a
// new section appended), or removes the key's line when `value` is
// nullopt. New lines end with CRLF. One pass over the text.
TextEdit EditValue(std::string_view content, std::string_view section, std::string_view key,
                   std::optional<std::string_view> value);

// `content` with the edit of EditValue made.
std::string SetValue(std::string_view content, std::string_view section, std::string_view key,
                     std::optional<std::string_view> value);

// True when two names are equal without regard to ASCII case.
bool NamesMatch(std::string_view a, std::string_view b);

namespace detail {

// FindValue through one scan path.
std::optional<std::string> FindValueWith(ScanPath path, std::string_view content,
                                         std::string_view section, std::string_view key);

// EditValue through one scan path, or (nothing) as a walk over every line:
// the reference that each scan path must agree with.
TextEdit EditValueWith(std::optional<ScanPath> path, std::string_view content,
                       std::string_view section, std::string_view key,
                       std::optional<std::string_view> value);

// FindValue as a walk over every line: the reference that each scan path
// must agree with.
std::optional<std::string> FindValueLineByLine(std::string_view content, std::string_view section,
                                               std::string_view key);

}  // namespace detail
}  // namespace distance::ini

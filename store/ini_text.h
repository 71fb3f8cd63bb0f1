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

// FindValue as a walk over every line: the reference that each scan path
// must agree with.
std::optional<std::string> FindValueLineByLine(std::string_view content, std::string_view section,
                                               std::string_view key);

}  // namespace detail
}  // namespace distance::ini

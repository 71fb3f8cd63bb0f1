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

// `content` with `key` of `section` set to `value` (its line replaced in
// place, keeping the key's spelling; or appended to the section; or in a new
// section appended), or with the
// key's line removed when `value` is nullopt. New lines end with CRLF.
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

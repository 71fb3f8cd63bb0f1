// A profile file that starts with a UTF-8 byte-order mark (a file saved by a
// text editor) holds UTF-8 text. The Windows profile functions read and
// write such a file in UTF-8 and hand its values to the "A" functions in the
// code page, Shift-JIS; the POSIX store converts alike. The file's names and
// markup ("[", "]", "=", line ends) are ASCII, the same bytes in both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace distance::platform {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

inline bool StartsWithUtf8ByteOrderMark(std::string_view content) {
  return content.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark;
}

// `text` (Shift-JIS) in UTF-8; nothing when it holds bytes that are no
// Shift-JIS character, which could not be written and read back.
std::optional<std::string> Cp932ToUtf8(std::string_view text);

// `text` (UTF-8) in Shift-JIS. A character without a Shift-JIS form reads
// as "?" (as "??" beyond U+FFFF), and so does each byte that is no UTF-8,
// as on Windows; Windows' nearest-looking replacements (e for é) are not
// made.
std::string Utf8ToCp932(std::string_view text);

}  // namespace distance::platform

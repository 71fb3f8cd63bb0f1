#include "host/irc/wire/wire_codec.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "host/core/ascii.h"

namespace distline::irc {
namespace {

std::string_view IconvName(WireEncoding encoding) {
  switch (encoding) {
    case WireEncoding::Iso2022Jp: return "ISO-2022-JP";
    case WireEncoding::Cp932: return kCp932;
    case WireEncoding::Utf8: break;
  }
  return kUtf8;
}

// CP932 reads a few symbols as Unicode's full-width forms (0x8160 is U+FF5E
// FULLWIDTH TILDE) where JIS X 0208, and so ISO-2022-JP, has the classic
// code points (U+301C WAVE DASH). Text that came from the library goes to
// the classic ones before it is written as ISO-2022-JP; CP932 takes both.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kJisForms = {{
    {"\uFF5E", "\u301C"},  // ～ wave dash
    {"\u2225", "\u2016"},  // ∥ double vertical line
    {"\uFF0D", "\u2212"},  // － minus sign
    {"\uFFE0", "\u00A2"},  // ￠ cent sign
    {"\uFFE1", "\u00A3"},  // ￡ pound sign
    {"\uFFE2", "\u00AC"},  // ￢ not sign
    {"\u2015", "\u2014"},  // ― horizontal bar
}};

std::string ToJisForms(std::string_view utf8) {
  std::string text(utf8);
  for (const auto& [windows, jis] : kJisForms) {
    for (std::size_t at = text.find(windows); at != std::string::npos;
         at = text.find(windows, at + jis.size())) {
      text.replace(at, windows.size(), jis);
    }
  }
  return text;
}

}  // namespace

std::optional<WireEncoding> WireEncodingNamed(std::string_view name) {
  const std::string lower = AsciiLower(name);
  if (lower == "utf-8" || lower == "utf8") return WireEncoding::Utf8;
  if (lower == "iso-2022-jp" || lower == "jis") return WireEncoding::Iso2022Jp;
  if (lower == "cp932" || lower == "shift_jis" || lower == "sjis") return WireEncoding::Cp932;
  return std::nullopt;
}

std::string_view NameOf(WireEncoding encoding) {
  switch (encoding) {
    case WireEncoding::Iso2022Jp: return "iso-2022-jp";
    case WireEncoding::Cp932: return "cp932";
    case WireEncoding::Utf8: break;
  }
  return "utf-8";
}

WireCodec::WireCodec(WireEncoding encoding)
    : encoding_(encoding),
      decoder_(IconvName(encoding), kUtf8),
      encoder_(kUtf8, IconvName(encoding)) {}

std::string WireCodec::Decode(std::string_view wire) const {
  // For UTF-8 the conversion still checks that the bytes are well formed.
  return decoder_.Convert(wire);
}

std::string WireCodec::Encode(std::string_view utf8) const {
  if (encoding_ == WireEncoding::Iso2022Jp) return encoder_.Convert(ToJisForms(utf8));
  return encoder_.Convert(utf8);
}

std::size_t WireCodec::EncodedSize(std::string_view utf8) const {
  try {
    return Encode(utf8).size();
  } catch (const EncodingError&) {
    return std::numeric_limits<std::size_t>::max();
  }
}

}  // namespace distline::irc

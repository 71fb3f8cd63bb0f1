// The text encoding an IRC network speaks, converted at the edge: what comes
// off the wire becomes UTF-8 for the host, and what the host sends becomes
// the wire's bytes again. The library's CP932 is made from the UTF-8 by the
// host core, so a CP932 network still goes the same way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/charset.h"

namespace distline::irc {

enum class WireEncoding { Utf8, Iso2022Jp, Cp932 };

// "utf-8", "iso-2022-jp" or "cp932" (also "shift_jis" and "sjis"), any case.
std::optional<WireEncoding> WireEncodingNamed(std::string_view name);
std::string_view NameOf(WireEncoding encoding);

class WireCodec {
 public:
  explicit WireCodec(WireEncoding encoding);

  // Wire bytes as UTF-8; throws EncodingError for bytes that are not valid
  // in the wire encoding. Each call starts in the encoding's initial state,
  // as every IRC line does.
  std::string Decode(std::string_view wire) const;

  // UTF-8 as wire bytes; throws EncodingError for characters the wire
  // encoding cannot hold. ISO-2022-JP output always ends back in ASCII.
  std::string Encode(std::string_view utf8) const;

  WireEncoding encoding() const { return encoding_; }

  // The bytes `utf8` takes on the wire; the largest size for text the
  // encoding cannot hold, which then fits no budget.
  std::size_t EncodedSize(std::string_view utf8) const;

 private:
  WireEncoding encoding_;
  Converter decoder_;
  Converter encoder_;
};

}  // namespace distline::irc

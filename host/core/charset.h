// Text conversion between the encodings a host meets: the terminal's or the
// IRC network's (usually UTF-8) and the library's Shift-JIS (code page 932).
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "host/core/language.h"

namespace distline {

// The encoding names iconv knows for the two sides of the console host.
inline constexpr std::string_view kUtf8 = "UTF-8";
inline constexpr std::string_view kCp932 = "CP932";

// What a conversion could not do, in parts, so that it can be told in the
// user's language.
struct EncodingProblem {
  enum class Kind {
    Unwritable,     // a well-formed character the target cannot hold
    InvalidUtf8,    // a byte that is not valid UTF-8
    Unconvertible,  // bytes of another source encoding that do not convert
  };
  Kind kind = Kind::Unconvertible;
  std::string character;    // Unwritable: the character, in UTF-8
  char32_t codePoint = 0;   // Unwritable
  unsigned char byte = 0;   // InvalidUtf8, Unconvertible: the first bad byte
  std::string from;         // the encodings' iconv names
  std::string to;
};

// DescribeEncodingProblem (host/core/text_catalogue.h) words it for a user.

// Thrown when text holds something the target encoding cannot hold, or
// bytes that are not valid in the source encoding. what() is the English
// description of problem().
class EncodingError : public std::runtime_error {
 public:
  explicit EncodingError(EncodingProblem problem);
  const EncodingProblem& problem() const { return problem_; }

 private:
  EncodingProblem problem_;
};

// Converts text from one encoding to another, by iconv names such as
// "UTF-8", "CP932", "ISO-2022-JP" or "EUC-JP". One converter is not for use
// by two threads at once. Between two of these four, plain ASCII text (most
// IRC lines, commands and maps) is its own conversion and does not go
// through iconv; other text takes one call of iconv where neither encoding
// shifts between character sets (all but ISO-2022-JP).
//
// Example: Converter(kUtf8, kCp932).Convert("#左") -> "\x23\x8D\xB6"
class Converter {
 public:
  // Throws std::invalid_argument when iconv knows either name not.
  Converter(std::string_view from, std::string_view to);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  Converter(Converter&& other) noexcept;
  Converter& operator=(Converter&& other) noexcept;

  // The whole text converted; throws EncodingError at the first character
  // that cannot be converted. "" gives "".
  std::string Convert(std::string_view text) const;

  // The text converted, with `replacement` standing for every byte that
  // cannot be converted. For showing text that may hold broken characters
  // (a label cut in the middle of a two-byte character, say).
  std::string ConvertLenient(std::string_view text,
                             std::string_view replacement) const;

 private:
  std::string from_;
  std::string to_;
  iconv_t descriptor_;
  bool asciiStaysAscii_;  // both encodings write ASCII as ASCII
  bool stateless_;        // neither encoding shifts between character sets
};

// The conversions between the user's UTF-8 and the library's CP932. Each
// thread builds its converters once, on first use.

// What the user typed (UTF-8) as the library's bytes; throws EncodingError
// for text that CP932 cannot hold or that is not valid UTF-8.
std::string Utf8ToCp932(std::string_view utf8);

// The library's bytes as UTF-8 for display; a byte that is not part of a
// valid CP932 character shows as "?".
std::string Cp932ToUtf8(std::string_view cp932);

// The library's bytes as UTF-8; throws EncodingError at a byte that is not
// part of a valid CP932 character.
std::string Cp932ToUtf8Exact(std::string_view cp932);

}  // namespace distline

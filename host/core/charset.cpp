#include "host/core/charset.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "host/core/ascii.h"
#include "host/core/text_catalogue.h"
#include "host/core/utf8.h"

namespace distline {
namespace {

// iconv_open reports failure as (iconv_t)-1.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

bool IsUtf8Name(std::string_view name) {
  return name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
}

// Whether every ASCII character is the same byte in the encoding. Not so in
// Shift_JIS, where 0x5C is the yen sign and 0x7E the overline; CP932 keeps
// ASCII there.
bool WritesAsciiAsAscii(std::string_view name) {
  const std::string lower = AsciiLower(name);
  return lower == "utf-8" || lower == "utf8" || lower == "cp932" || lower == "euc-jp" ||
         lower == "iso-2022-jp";
}

// Whether the encoding reads and writes every character the same way
// wherever it stands: all but ISO-2022-JP (and any encoding this host does
// not know, which may shift), so a conversion needs no reset before it and
// no closing sequence after it.
bool IsStateless(std::string_view name) {
  const std::string lower = AsciiLower(name);
  return lower == "utf-8" || lower == "utf8" || lower == "cp932" || lower == "euc-jp";
}

// Whether the text is ASCII that every encoding WritesAsciiAsAscii takes as
// it is: ISO-2022-JP reads ESC as the start of a change of character set
// (and SO and SI as shifts), so text with those goes through iconv.
bool IsPlainAscii(std::string_view text) {
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80 || value == 0x1B || value == 0x0E || value == 0x0F) return false;
  }
  return true;
}

// What could not be converted at `offset`.
EncodingProblem FindProblem(std::string_view text, std::size_t offset, const std::string& from,
                            const std::string& to) {
  EncodingProblem problem;
  problem.byte = static_cast<unsigned char>(text[offset]);
  problem.from = from;
  problem.to = to;
  if (!IsUtf8Name(from)) {
    problem.kind = EncodingProblem::Kind::Unconvertible;
  } else if (const auto character = DecodeUtf8(text.substr(offset))) {
    problem.kind = EncodingProblem::Kind::Unwritable;
    problem.character = text.substr(offset, character->length);
    problem.codePoint = character->codePoint;
  } else {
    problem.kind = EncodingProblem::Kind::InvalidUtf8;
  }
  return problem;
}

// How many input bytes to pass over when a lenient conversion meets bytes
// it cannot convert: a whole character when the source is UTF-8 and the
// character is well formed (the target just cannot hold it), else one byte.
std::size_t BytesToSkip(std::string_view rest, const std::string& from) {
  if (IsUtf8Name(from)) {
    if (const auto character = DecodeUtf8(rest)) return character->length;
  }
  return 1;
}

// Runs iconv over the whole text. At bytes it cannot convert it calls
// `onFailure` with their offset; that either throws or appends a stand-in
// to the output and returns how many input bytes to pass over.
template <typename FailureHandler>
std::string RunConversion(iconv_t descriptor, bool stateless, std::string_view text,
                          FailureHandler onFailure) {
  std::string out;
  if (!stateless) iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  std::size_t offset = 0;
  bool flushing = false;
  char buffer[1024];
  while (true) {
    char* input = const_cast<char*>(text.data() + offset);
    std::size_t inputLeft = text.size() - offset;
    char* output = buffer;
    std::size_t outputLeft = sizeof buffer;
    // Once the input is used up, a call without input writes the sequence
    // that returns a stateful encoding (ISO-2022-JP) to its initial state.
    flushing = flushing || inputLeft == 0;
    if (flushing && stateless) return out;
    const std::size_t result =
        flushing ? iconv(descriptor, nullptr, nullptr, &output, &outputLeft)
                 : iconv(descriptor, &input, &inputLeft, &output, &outputLeft);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(output - buffer));
    offset = text.size() - inputLeft;
    if (result != static_cast<std::size_t>(-1)) {
      if (flushing) return out;
    } else if (error != E2BIG) {
      offset += onFailure(offset, out);
      iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace

Converter::Converter(std::string_view from, std::string_view to)
    : from_(from),
      to_(to),
      descriptor_(iconv_open(to_.c_str(), from_.c_str())),
      asciiStaysAscii_(WritesAsciiAsAscii(from) && WritesAsciiAsAscii(to)),
      stateless_(IsStateless(from) && IsStateless(to)) {
  if (descriptor_ == kNoDescriptor) {
    throw std::invalid_argument("no conversion from " + from_ + " to " + to_ +
                                " is available");
  }
}

Converter::~Converter() {
  if (descriptor_ != kNoDescriptor) iconv_close(descriptor_);
}

Converter::Converter(Converter&& other) noexcept
    : from_(std::move(other.from_)),
      to_(std::move(other.to_)),
      descriptor_(std::exchange(other.descriptor_, kNoDescriptor)),
      asciiStaysAscii_(other.asciiStaysAscii_),
      stateless_(other.stateless_) {}

Converter& Converter::operator=(Converter&& other) noexcept {
  if (this != &other) {
    if (descriptor_ != kNoDescriptor) iconv_close(descriptor_);
    from_ = std::move(other.from_);
    to_ = std::move(other.to_);
    descriptor_ = std::exchange(other.descriptor_, kNoDescriptor);
    asciiStaysAscii_ = other.asciiStaysAscii_;
    stateless_ = other.stateless_;
  }
  return *this;
}

std::string Converter::Convert(std::string_view text) const {
  if (asciiStaysAscii_ && IsPlainAscii(text)) return std::string(text);
  const auto fail = [&](std::size_t offset, std::string&) -> std::size_t {
    throw EncodingError(FindProblem(text, offset, from_, to_));
  };
  return RunConversion(descriptor_, stateless_, text, fail);
}

std::string Converter::ConvertLenient(std::string_view text,
                                      std::string_view replacement) const {
  if (asciiStaysAscii_ && IsPlainAscii(text)) return std::string(text);
  const auto standIn = [&](std::size_t offset, std::string& out) {
    out.append(replacement);
    return BytesToSkip(text.substr(offset), from_);
  };
  return RunConversion(descriptor_, stateless_, text, standIn);
}

namespace {

const Converter& Utf8ToCp932Converter() {
  static thread_local const Converter converter(kUtf8, kCp932);
  return converter;
}

const Converter& Cp932ToUtf8Converter() {
  static thread_local const Converter converter(kCp932, kUtf8);
  return converter;
}

}  // namespace

EncodingError::EncodingError(EncodingProblem problem)
    : std::runtime_error(DescribeEncodingProblem(problem, Language::English)),
      problem_(std::move(problem)) {}

std::string Utf8ToCp932(std::string_view utf8) {
  return Utf8ToCp932Converter().Convert(utf8);
}

std::string Cp932ToUtf8(std::string_view cp932) {
  return Cp932ToUtf8Converter().ConvertLenient(cp932, "?");
}

std::string Cp932ToUtf8Exact(std::string_view cp932) {
  return Cp932ToUtf8Converter().Convert(cp932);
}

}  // namespace distline

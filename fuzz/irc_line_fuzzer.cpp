// The IRC bot's line framer and message parser on any bytes a server sends.
//
// The first byte chooses how the rest is cut into reads (1 to 256 bytes
// each), as a socket may hand them over. The framer must give the same
// lines whatever the cut, none holding a line end or passing the length
// limit. Each line is parsed; a parsed message written back and parsed again
// is the same message. What the log and the channel bot make of the line
// (escaped text, text without formatting) holds no control character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/irc/wire/irc_formatting.h"
#include "host/irc/wire/isupport.h"
#include "host/irc/wire/line_framer.h"
#include "host/irc/wire/log.h"
#include "host/irc/wire/message.h"

namespace distance::fuzz {
namespace {

using namespace distline::irc;

std::vector<std::string> Frame(std::string_view bytes, std::size_t readSize) {
  LineFramer framer;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size(); at += readSize) {
    framer.Append(bytes.substr(at, readSize));
    while (auto line = framer.NextLine()) lines.push_back(std::move(*line));
  }
  return lines;
}

void CheckLine(std::string_view line) {
  Require(!line.empty(), "the framer hands out no empty line");
  Require(line.find('\n') == std::string_view::npos, "a framed line holds no LF");
  const std::size_t limit = line.front() == '@' ? kMaxLineBytes + kMaxTagBytes : kMaxLineBytes;
  Require(line.size() <= limit, "a framed line stays within its limit");
}

bool SameMessage(const Message& a, const Message& b) {
  return a.prefix == b.prefix && a.command == b.command && a.params == b.params;
}

void CheckMessage(const Message& message) {
  Require(!message.command.empty(), "a parsed message has a command");
  for (std::size_t i = 0; i + 1 < message.params.size(); ++i) {
    const std::string& param = message.params[i];
    Require(!param.empty() && param.front() != ':' && param.find(' ') == std::string::npos,
            "a middle parameter is one word that does not start with a colon");
  }
  const auto again = ParseMessage(FormatMessage(message));
  Require(again && SameMessage(*again, message), "a parsed message writes and reads back");
}

void CheckShown(std::string_view line) {
  for (const char byte : Printable(line)) {
    const auto value = static_cast<unsigned char>(byte);
    Require(value >= 0x20 && value != 0x7F, "escaped log text holds no control byte");
  }
  const std::string plain = StripFormatting(line);
  Require(plain.find_first_of("\x02\x0F\x11\x16\x1D\x1E\x1F") == std::string::npos,
          "text without formatting holds no formatting toggle");
}

}  // namespace
}  // namespace distance::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace distance::fuzz;
  if (size == 0) return 0;
  const std::size_t readSize = static_cast<std::size_t>(data[0]) + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::vector<std::string> lines = Frame(bytes, readSize);
  Require(lines == Frame(bytes, bytes.size() + 1), "the framer's lines do not depend on the reads");
  ServerSupport support;
  for (const std::string& line : lines) {
    CheckLine(line);
    CheckShown(line);
    MaskSecrets(line);
    const auto message = ParseMessage(line);
    if (!message) continue;
    CheckMessage(*message);
    if (message->command == "005") support.Apply(*message);
  }
  return 0;
}

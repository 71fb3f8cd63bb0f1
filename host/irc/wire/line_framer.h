// Cutting the received byte stream into IRC lines, and closing lines to send.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace distline::irc {

// A line on the wire is at most 512 bytes with its CR LF, so 510 of text.
inline constexpr std::size_t kMaxLineBytes = 510;
// Message tags, when a server sends them, may take up to 8191 bytes more.
inline constexpr std::size_t kMaxTagBytes = 8191;

// Collects received bytes and hands out complete lines without their line
// end. Lines end at LF, with or without CR before it (some servers send a
// bare LF). A line longer than the limit is dropped whole, never cut, since
// a cut line would be read as a different message.
class LineFramer {
 public:
  void Append(std::string_view bytes);

  // The next complete line, or nothing until more bytes arrive.
  std::optional<std::string> NextLine();

 private:
  void TakeLine(std::string_view line);

  std::string partial_;
  bool discarding_ = false;  // inside an over-long line, up to its LF
  std::deque<std::string> complete_;
};

// The line with CR LF appended, or nothing when it holds CR, LF or NUL or is
// longer than kMaxLineBytes.
std::optional<std::string> FrameLine(std::string_view line);

// Why FrameLine refuses the line ("it holds a NUL byte", ...); "" when it
// does not.
std::string WhyNotFramed(std::string_view line);

}  // namespace distline::irc

/*
 * Cuts received bytes into lines at LF and queues them for NextLine, oldest first, and closes
 * outgoing lines with CR LF once WhyNotFramed finds nothing wrong. Append keeps an unfinished line
 * in partial_ across calls; once it grows past its limit it is cleared and discarding_ skips bytes
 * up to the next LF, so an over-long line is lost whole.
 */
#include "host/irc/wire/line_framer.h"

namespace distline::irc {
namespace {

std::size_t LimitFor(std::string_view line) {
  // Only a line starting with "@" carries tags, so only it gets the 8191 extra bytes.
  if (line.empty() || line.front() != '@') return kMaxLineBytes;
  return kMaxLineBytes + kMaxTagBytes;
}

}  // namespace

void LineFramer::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!discarding_) partial_.append(piece);
    // Example: 510 bytes of text plus CR make 511 and pass here; a 511-byte line without CR also
    // passes, and TakeLine then drops it.
    if (!discarding_ && partial_.size() > LimitFor(partial_) + 1) {
      // One byte of slack for the CR that may end the line.
      partial_.clear();
      discarding_ = true;
    }
    // With no LF yet, partial_ stays for the next Append.
    if (end == std::string_view::npos) return;
    // The LF that ends a discarded line only ends the discarding; nothing is queued.
    if (discarding_) {
      discarding_ = false;
    } else {
      TakeLine(partial_);
    }
    partial_.clear();
    bytes.remove_prefix(end + 1);
  }
}

void LineFramer::TakeLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return;  // a blank line carries no message
  if (line.size() > LimitFor(line)) return;
  complete_.emplace_back(line);
}

std::optional<std::string> LineFramer::NextLine() {
  if (complete_.empty()) return std::nullopt;
  std::string line = std::move(complete_.front());
  complete_.pop_front();
  return line;
}

std::string WhyNotFramed(std::string_view line) {
  if (line.find_first_of("\r\n") != std::string_view::npos) return "it holds a line break";
  if (line.find('\0') != std::string_view::npos) return "it holds a NUL byte";
  if (line.size() > kMaxLineBytes) {
    return "it takes " + std::to_string(line.size()) + " bytes, more than the " +
           std::to_string(kMaxLineBytes) + " of one line";
  }
  return "";
}

std::optional<std::string> FrameLine(std::string_view line) {
  if (!WhyNotFramed(line).empty()) return std::nullopt;
  std::string framed(line);
  framed += "\r\n";
  return framed;
}

}  // namespace distline::irc

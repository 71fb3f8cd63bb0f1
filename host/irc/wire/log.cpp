#include "host/irc/wire/log.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include "host/irc/wire/message.h"

namespace distline::irc {
namespace {

std::string_view LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    case LogLevel::Wire: break;
  }
  return "wire";
}

bool IsSecretBearing(const Message& message) {
  if (message.command == "PASS") return true;
  if (message.command != "AUTHENTICATE") return false;
  const std::string_view argument = message.Param(0);
  return argument != "+" && argument != "PLAIN" && argument != "*";
}

// The text of `time`'s second. A busy bot logs several lines a second;
// the text of a second is made once (gmtime_r and strftime cost more than
// the rest of a log line) and kept for the lines that follow within it, by
// each thread for itself. Valid until the thread's next call.
const std::string& TimestampOfSecond(std::chrono::system_clock::time_point time) {
  struct FormattedSecond {
    std::time_t seconds = -1;
    std::string text;
  };
  static thread_local FormattedSecond last;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::floor<std::chrono::seconds>(time));
  if (seconds == last.seconds) return last.text;
  std::tm parts{};
  char text[32] = "";
  if (::gmtime_r(&seconds, &parts) != nullptr) {
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  }
  last.seconds = seconds;
  last.text = text;
  return last.text;
}

}  // namespace

LogClock DefaultLogClock() {
  if (std::getenv("JOURNAL_STREAM") != nullptr) return {};
  return [] { return std::chrono::system_clock::now(); };
}

std::string UtcTimestamp(std::chrono::system_clock::time_point time) {
  return TimestampOfSecond(time);
}

void RepeatedWarning::Report(const Log& log, TimePoint now) {
  ++counted_;
  if (logged_ && now < nextLog_) return;
  Flush(log);
  logged_ = true;
  nextLog_ = now + every_;
}

void RepeatedWarning::Flush(const Log& log) {
  if (counted_ == 0) return;
  log.Warning(counted_ == 1 ? text_ : text_ + " (" + std::to_string(counted_) + " times)");
  counted_ = 0;
}

void Log::Write(LogLevel level, std::string_view text) const {
  if (!Shows(level)) return;
  // The whole line goes out in one write: standard error is unbuffered, so
  // each piece streamed on its own would cost a system call of its own
  // (seven per line, two lines for every command played), and the line
  // could be torn by any other writer to the same file.
  std::string line;
  if (clock_) line.append(TimestampOfSecond(clock_())).push_back(' ');
  line.append("distline irc: ").append(LevelName(level)).append(": ");
  line.append(Printable(text)).push_back('\n');
  out_->write(line.data(), static_cast<std::streamsize>(line.size()));
  out_->flush();
}

void Log::WireLine(std::string_view direction, std::string_view line) const {
  if (!Shows(LogLevel::Wire)) return;
  Write(LogLevel::Wire, std::string(direction) + " " + MaskSecrets(line));
}

std::string MaskSecrets(std::string_view line) {
  const auto message = ParseMessage(line);
  if (!message || !IsSecretBearing(*message)) return std::string(line);
  return message->command + " <hidden>";
}

}  // namespace distline::irc

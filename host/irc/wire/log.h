// The bot's log: one line per event on standard error, with its level and,
// unless the journal takes the output, the time.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "host/core/printable_text.h"

namespace distline::irc {

// The log escapes outside text the host's one way (host/core/printable_text.h).
using distline::ControlCharacterLength;
using distline::Printable;

enum class LogLevel { Error, Warning, Info, Wire };

// Where the time of a log line comes from; empty for lines without one.
using LogClock = std::function<std::chrono::system_clock::time_point()>;

// The system clock, or none when the bot runs under systemd's journal,
// which stamps every line itself: systemd sets JOURNAL_STREAM for a service
// whose standard error goes to the journal.
LogClock DefaultLogClock();

// A time as ISO 8601 in UTC to the second, as a log line starts with it.
// Example: "2026-12-15T03:04:05Z"
std::string UtcTimestamp(std::chrono::system_clock::time_point time);

class Log {
 public:
  // Lines below `threshold` are dropped; Wire (every line sent and
  // received) shows only with --verbose. Every line is written with its
  // control characters escaped (see Printable), since much of what the bot
  // logs comes from the server or from other users and must not reach the
  // operator's terminal as escape sequences, bells or line ends. With a
  // clock, each line starts with its time:
  //   2026-12-15T03:04:05Z distline irc: info: joined #room
  Log(std::ostream& out, LogLevel threshold, LogClock clock = DefaultLogClock())
      : out_(&out), threshold_(threshold), clock_(std::move(clock)) {}

  void Error(std::string_view text) const { Write(LogLevel::Error, text); }
  void Warning(std::string_view text) const { Write(LogLevel::Warning, text); }
  void Info(std::string_view text) const { Write(LogLevel::Info, text); }

  // One wire line, `direction` "<<" for received and ">>" for sent. Secrets
  // in PASS and AUTHENTICATE lines are masked.
  void WireLine(std::string_view direction, std::string_view line) const;

  bool Shows(LogLevel level) const { return level <= threshold_; }

 private:
  void Write(LogLevel level, std::string_view text) const;

  std::ostream* out_;
  LogLevel threshold_;
  LogClock clock_;
};

// A warning that can come in floods (every line dropped from a full queue,
// say): the first is logged at once, the ones after it are counted and
// logged as one line at most once per `every`.
class RepeatedWarning {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  RepeatedWarning(std::string text, std::chrono::seconds every)
      : text_(std::move(text)), every_(every) {}

  void Report(const Log& log, TimePoint now);

  // Logs what was counted and not yet logged (at the end of a connection).
  void Flush(const Log& log);

 private:
  std::string text_;
  std::chrono::seconds every_;
  std::size_t counted_ = 0;  // occurrences not yet logged
  bool logged_ = false;      // logged once, so `nextLog_` holds
  TimePoint nextLog_;
};

// The line with the argument of PASS, and of AUTHENTICATE other than the
// mechanism name and "+", replaced by "<hidden>".
std::string MaskSecrets(std::string_view line);

}  // namespace distline::irc

// The bot's log: one line per event on standard error, with its level.
#pragma once

#include <ostream>
#include <string_view>

namespace distline::irc {

enum class LogLevel { Error, Warning, Info, Wire };

class Log {
 public:
  // Lines below `threshold` are dropped; Wire (every line sent and
  // received) shows only with --verbose.
  Log(std::ostream& out, LogLevel threshold) : out_(&out), threshold_(threshold) {}

  void Error(std::string_view text) const { Write(LogLevel::Error, text); }
  void Warning(std::string_view text) const { Write(LogLevel::Warning, text); }
  void Info(std::string_view text) const { Write(LogLevel::Info, text); }

  // One wire line, `direction` "<<" for received and ">>" for sent. Secrets
  // in PASS and AUTHENTICATE lines are masked, and control bytes are shown
  // as \xHH.
  void WireLine(std::string_view direction, std::string_view line) const;

  bool Shows(LogLevel level) const { return level <= threshold_; }

 private:
  void Write(LogLevel level, std::string_view text) const;

  std::ostream* out_;
  LogLevel threshold_;
};

// The line with the argument of PASS, and of AUTHENTICATE other than the
// mechanism name and "+", replaced by "<hidden>".
std::string MaskSecrets(std::string_view line);

}  // namespace distline::irc

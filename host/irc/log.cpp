/*
 * Writes level-tagged log lines, dropping those past the threshold, and prepares wire lines by
 * masking secrets and escaping control bytes.
 */
#include "host/irc/log.h"

#include <cstdio>
#include <string>

#include "host/irc/message.h"

namespace distline::irc {
namespace {

std::string_view LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    // Wire falls through to the shared return, so every path of the switch yields a name.
    case LogLevel::Wire: break;
  }
  return "wire";
}

// Control bytes (CR, LF, the escapes of ISO-2022-JP) show as \xHH, so one
// wire line stays one log line.
std::string Printable(std::string_view text) {
  std::string shown;
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    // Bytes 0x80 and above pass unchanged, so UTF-8 stays readable; only bytes below 0x20 and DEL
    // are escaped.
    if (value >= 0x20 && value != 0x7F) {
      shown += byte;
    } else {
      char escaped[8];
      // Each escape takes four characters, so byte 0x1B becomes \x1B; the 8-byte buffer leaves
      // room for the terminator.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
      shown += escaped;
    }
  }
  return shown;
}

bool IsSecretBearing(const Message& message) {
  if (message.command == "PASS") return true;
  if (message.command != "AUTHENTICATE") return false;
  const std::string_view argument = message.Param(0);
  // The arguments "+", "*" and "PLAIN" are shown; any other AUTHENTICATE argument counts as
  // secret.
  return argument != "+" && argument != "PLAIN" && argument != "*";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) const {
  if (!Shows(level)) return;
  *out_ << "distline irc: " << LevelName(level) << ": " << text << '\n' << std::flush;
}

void Log::WireLine(std::string_view direction, std::string_view line) const {
  // Checked before the masking and escaping, so unshown wire lines cost no parsing or copying.
  if (!Shows(LogLevel::Wire)) return;
  Write(LogLevel::Wire, std::string(direction) + " " + Printable(MaskSecrets(line)));
}

std::string MaskSecrets(std::string_view line) {
  const auto message = ParseMessage(line);
  // A line that does not parse is logged as it is.
  if (!message || !IsSecretBearing(*message)) return std::string(line);
  // Only the command is kept; every parameter is dropped.
  return message->command + " <hidden>";
}

}  // namespace distline::irc

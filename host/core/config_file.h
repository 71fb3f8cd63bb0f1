// A strict reader for the hosts' settings files, in the common INI layout;
// the store's INI text layer reads distance.ini as Windows does instead.
//
//   ; a comment
//   # also a comment: "#" followed by a blank
//   [section]
//   key = value
//
// Keys and values are trimmed of surrounding blanks; a key may hold any
// byte but "=", and may start with "#" when no blank follows it, so "!left"
// and "#左" are fine keys. Blank lines are skipped. Text is UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace distline {

// One "key = value" line and where it stands, for error messages.
struct ConfigEntry {
  std::string source;  // the file's path, or what the caller named the text
  std::string section;
  std::string key;
  std::string value;
  int lineNumber;
};

// Thrown for a line that is neither a comment, a section nor a key line;
// what() reads "<source>:<line>: <problem>".
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "<source>:<line>: <problem>", the form of every error about a line of a
// settings file, whoever reads the line.
// Example: AtLine("bot.ini", 3, "expected key = value") -> "bot.ini:3: expected key = value"
std::string AtLine(std::string_view source, int lineNumber, std::string_view problem);
std::string AtLine(const ConfigEntry& entry, std::string_view problem);

// Every key line of the text in file order. `sourceName` names the text in
// error messages (usually the file's path).
// Example: ParseConfig("[triggers]\n!l = left\n", "x")
//          -> {{"x", "triggers", "!l", "left", 2}}
std::vector<ConfigEntry> ParseConfig(std::string_view text,
                                     std::string_view sourceName);

// ParseConfig of the file's content; throws ConfigError when it cannot be
// read, with the system's reason: "bot.ini: No such file or directory".
std::vector<ConfigEntry> ReadConfigFile(const std::string& path);

}  // namespace distline

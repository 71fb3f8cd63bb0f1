/*
 * Reads INI-style text into a list of entries, each carrying its source name, current section,
 * trimmed key and value, and line number. ReadConfigFile loads a whole file and hands it to
 * ParseConfig, and every parse error is thrown as a ConfigError in the form "source:line:
 * problem".
 */
#include "host/core/config_file.h"

#include <fstream>
#include <sstream>

#include "host/core/ascii.h"
#include "host/core/file_to_read.h"

namespace distline {
namespace {

// "; ..." and "# ..." are comments; "#左 = left" is a key line.
bool IsComment(std::string_view line) {
  // Only called on a trimmed, non-empty line, so front() always has a character.
  return line.front() == ';' ||
         (line.front() == '#' && (line.size() == 1 || line[1] == ' ' || line[1] == '\t'));
}

ConfigError ErrorAt(std::string_view sourceName, int lineNumber, std::string_view problem) {
  return ConfigError(AtLine(sourceName, lineNumber, problem));
}

}  // namespace

std::string AtLine(std::string_view source, int lineNumber, std::string_view problem) {
  return std::string(source) + ":" + std::to_string(lineNumber) + ": " + std::string(problem);
}

std::string AtLine(const ConfigEntry& entry, std::string_view problem) {
  return AtLine(entry.source, entry.lineNumber, problem);
}

std::vector<ConfigEntry> ParseConfig(std::string_view text,
                                     std::string_view sourceName) {
  std::vector<ConfigEntry> entries;
  std::string section;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view line = Trim(text.substr(0, newline));
    // A last line without a newline is still read, and a trailing newline adds no extra line
    // number.
    text = newline == std::string_view::npos ? std::string_view{}
                                             : text.substr(newline + 1);
    ++lineNumber;
    if (line.empty() || IsComment(line)) continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        throw ErrorAt(sourceName, lineNumber, "a section header needs a closing ]");
      }
      // The section applies to every later key until the next header; "[ a ]" gives "a" and "[]"
      // gives "".
      section = Trim(line.substr(1, line.size() - 2));
      continue;
    }
    // The line is split at the first '=', so the value may hold more: "k = a=b" gives key "k" and
    // value "a=b".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      throw ErrorAt(sourceName, lineNumber, "expected key = value");
    }
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) throw ErrorAt(sourceName, lineNumber, "the key is empty");
    entries.push_back({std::string(sourceName), section, std::string(key),
                       std::string(Trim(line.substr(equals + 1))), lineNumber});
  }
  return entries;
}

std::vector<ConfigEntry> ReadConfigFile(const std::string& path) {
  std::ifstream file;
  if (const auto why = OpenToRead(file, path)) throw ConfigError(path + ": " + *why);
  std::ostringstream content;
  content << file.rdbuf();
  return ParseConfig(content.str(), path);
}

}  // namespace distline

// `distline play` and `distline script`: what the console front end runs
// once the command line is read (host/command_line.cpp declares the
// options and fills these structs).
#pragma once

#include <optional>
#include <string>

namespace distline {

// Options both console commands take.
struct ConsoleOptions {
  std::string library;   // "" for the library of this build or installation
  std::string store;     // "" for the current folder
  std::string triggers;  // a settings file whose [triggers] apply; "" for none
  std::optional<int> width;
  std::string language = "en";
};

struct PlayCommand {
  ConsoleOptions console;
  std::string nick = "gm";
  std::string channel = "#battle";
  std::string web;  // ADDR:PORT of the live web page; "" for none
  std::string webCertificate;
  std::string webKey;
};

struct ScriptCommand {
  ConsoleOptions console;
  std::string file;  // "" or "-" for standard input
  bool echo = false;
  bool picture = false;
};

// Run the command and return its exit status (host/core/exit_status.h).
// Throw CommandLineError for a value the command line gave that cannot be
// used (a nick of two words, a channel the store cannot key), and other
// exceptions for a library, file or store that cannot be used.
int RunPlayCommand(const PlayCommand& command);
int RunScriptCommand(const ScriptCommand& command);

// Why `nick` cannot be a player's nick ("a nick is one word"), or nothing.
// The session's `nick NAME` and --nick refuse the same nicks.
std::optional<std::string> NickProblem(const std::string& nick);

}  // namespace distline

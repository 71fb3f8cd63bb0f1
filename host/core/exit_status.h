// The exit status every subcommand of distline ends with, and the error
// that asks for the command-line one. docs/host.md has the table users see;
// the manual page's EXIT STATUS is made from it.
#pragma once

#include <stdexcept>

namespace distline {

enum ExitStatus : int {
  kExitSuccess = 0,
  // Settings, a settings file, the library or the store that cannot be
  // used; a script with lines that made no call; the bot giving up.
  kExitUnusable = 1,
  // A command line that cannot be read: an unknown subcommand or option, a
  // missing value, or a value the option cannot take.
  kExitBadCommandLine = 2,
};

// A value given on the command line that cannot be used, found after the
// option parser took it (a nick of two words, a channel the store cannot
// key, --language fr for the bot). Ends the program with
// kExitBadCommandLine.
class CommandLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace distline

// The command line of distline: its subcommands and their options, the
// help, and the exit status of a command line that cannot be read. The one
// file that knows the option parser; each front end gets plain structs.
#pragma once

namespace distline {

// Reads the command line, runs the chosen subcommand and returns the
// program's exit status (host/core/exit_status.h).
int RunCommandLine(int argc, char** argv);

}  // namespace distline

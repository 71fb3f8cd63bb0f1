// distline: the host program of the distance library.
//
//   distline play   [--nick N] [--channel C] [--store DIR] ...   interactive
//   distline script [FILE] [--echo] [--picture] ...              batch
//   distline irc    [--config FILE] [--server HOST] ...          an IRC bot
//   distline --version
//
// Every front end loads libdistance.so.1 at run time (the one of this
// program's build or installation unless told otherwise) and goes through
// its nine C exports only. Each adds its own subcommand, which runs from
// its callback.
//
// Exit status: what the subcommand returns (0 when it ran and ended well,
// 1 when it could not use its settings or had to give up), 2 for a command
// line that cannot be read (an unknown option, a missing value or file, no
// subcommand).
#include <CLI/CLI.hpp>

#include "host/console/console_commands.h"
#include "host/irc/irc_command.h"

int main(int argc, char** argv) {
  CLI::App app{"distline: a battle map of distances for channel games"};
  app.set_version_flag("--version", "distline " DISTLINE_VERSION);
  app.require_subcommand(1);
  distline::AddPlayCommand(app);
  distline::AddScriptCommand(app);
  distline::irc::AddIrcCommand(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& status) {
    // A subcommand's own non-zero status; it has said why already.
    return app.exit(status);
  } catch (const CLI::ParseError& error) {
    // app.exit prints the help, the version or the error; only a request
    // for help or the version is a success.
    const int code = app.exit(error);
    return code == 0 ? 0 : 2;
  }
  return 0;
}

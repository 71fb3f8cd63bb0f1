// distline: the host program of the distance library.
//
//   distline play   [--nick N] [--channel C] [--store DIR] ...   interactive
//   distline script [FILE] [--echo] [--picture] ...              batch
//   distline irc    [--config FILE] [--server HOST] ...          an IRC bot
//
// Every front end loads libdistance.so at run time (from beside this
// program unless told otherwise) and goes through its nine C exports only.
// Each adds its own subcommand, which runs from its callback.
#include <CLI/CLI.hpp>

#include "host/console/console_commands.h"
#include "host/irc/irc_command.h"

int main(int argc, char** argv) {
  CLI::App app{"distline: a battle map of distances for channel games"};
  app.require_subcommand(1);
  distline::AddPlayCommand(app);
  distline::AddScriptCommand(app);
  distline::irc::AddIrcCommand(app);
  CLI11_PARSE(app, argc, argv);
  return 0;
}

// distline: the host program of the distance library.
//
//   distline play   [--nick N] [--channel C] [--store DIR] ...   interactive
//   distline script [FILE] [--echo] [--picture] ...              batch
//   distline irc    [--config FILE] [--server HOST] ...          an IRC bot
//   distline --version
//
// Every front end loads libdistance.so.1 at run time (the one of this
// program's build or installation unless told otherwise) and goes through
// its nine C exports only. host/command_line.cpp reads the command line and
// runs the subcommand; host/core/exit_status.h lists the exit statuses.
#include "host/command_line.h"

int main(int argc, char** argv) { return distline::RunCommandLine(argc, argv); }

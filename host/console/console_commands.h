// `distline play` and `distline script`: the console front end's
// subcommands of the host program.
#pragma once

namespace CLI {
class App;
}

namespace distline {

// Add the subcommand with its options to the program's command line; when
// it is chosen, its callback runs it. A non-zero exit status comes back as
// CLI::RuntimeError, which CLI::App::exit turns into that status without a
// message.
void AddPlayCommand(CLI::App& app);
void AddScriptCommand(CLI::App& app);

}  // namespace distline

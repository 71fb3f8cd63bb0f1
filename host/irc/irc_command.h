// `distline irc`: the IRC bot as a subcommand of the host program.
#pragma once

#include <vector>

#include "host/core/config_file.h"
#include "host/irc/irc_settings.h"

namespace CLI {
class App;
}

namespace distline::irc {

// Adds the `irc` subcommand with --config FILE and one option per setting
// to the program's command line. When it is chosen, its callback runs the
// bot; a non-zero exit status comes back as CLI::RuntimeError, which
// CLI::App::exit turns into that status without a message.
CLI::App& AddIrcCommand(CLI::App& app);

// Runs the bot until a signal stops it; returns the exit status. `settingsFile`
// holds the settings file's lines, for its [triggers] section.
int RunIrcBot(const IrcSettings& settings, const std::vector<ConfigEntry>& settingsFile);

}  // namespace distline::irc

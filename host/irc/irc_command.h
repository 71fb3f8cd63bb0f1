// `distline irc`: the IRC bot as a subcommand of the host program. The
// command line (host/command_line.cpp) declares --config FILE and one option
// per setting of the table in irc_settings.h, and hands what it read here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/core/config_file.h"
#include "host/irc/settings/irc_settings.h"

namespace distline::irc {

// What the command line gave, before it is laid over the settings file.
// Each map holds every key of AllSettings().
struct IrcCommandLine {
  std::string configFile;  // "" for none
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  std::map<std::string, bool, std::less<>> switchedOn;   // --tls
  std::map<std::string, bool, std::less<>> switchedOff;  // --no-tls
};

// Reads the settings file, lays the options over it and runs the bot;
// returns the exit status. Throws CommandLineError for an option value
// the setting cannot take, and other exceptions for a settings file or
// settings that cannot be used.
int RunIrcCommand(const IrcCommandLine& line);

// Runs the bot until a signal stops it; returns the exit status. `settingsFile`
// holds the settings file's lines, for its [triggers] section.
int RunIrcBot(const IrcSettings& settings, const std::vector<ConfigEntry>& settingsFile);

}  // namespace distline::irc

// `distline play`: an interactive session in one channel. The user types
// messages as in the channel ("!left,5,Bob"); each becomes one call, its
// reply is printed, and after every change the line is drawn.
#pragma once

#include <optional>
#include <string>

#include "host/console/local_channels.h"

namespace distline {

struct PlayOptions {
  std::string nick;
  std::string channel;
  std::string storeFile;            // shown in the greeting
  std::optional<int> pictureWidth;  // the terminal's width when unset
};

// Runs the session until the input ends; returns the exit status.
int RunPlay(LocalChannels& channels, const PlayOptions& options);

// The help of a session: its own words and the table's trigger words.
std::string PlayHelp(const TriggerTable& triggers, Language language);

}  // namespace distline

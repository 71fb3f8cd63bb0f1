// `distline play`: an interactive session in one channel. The user types
// messages as in the channel ("!left,5,Bob"); each becomes one call, its
// reply is printed, and after every change the line is drawn.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/console/local_channels.h"

namespace distline {

struct PlayOptions {
  std::string nick;
  std::string channel;
  std::string storeFile;            // shown in the greeting
  std::optional<int> pictureWidth;  // the terminal's width when unset
  // Told of the stored line of each channel the session enters and of
  // the line after each change (UTF-8), with the nick and the command that
  // made it.
  std::function<void(std::string_view channel, std::string_view line, std::string_view who,
                     std::string_view what)>
      lineChanged;
};

// Runs the session until the input ends; returns the exit status.
int RunPlay(LocalChannels& channels, const PlayOptions& options);

// The help of a session: its own words and the table's trigger words.
std::string PlayHelp(const TriggerTable& triggers, Language language);

}  // namespace distline

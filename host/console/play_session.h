// `distline play`: an interactive session in one channel. The user types
// messages as in the channel ("!left,5,Bob"); each becomes one call, its
// reply is printed, and after every change the line is drawn.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/console/local_channels.h"
#include "host/core/shown_topic.h"

namespace distline {

struct PlayOptions {
  std::string nick;
  std::string channel;
  std::string storeFile;            // shown in the greeting
  std::optional<int> pictureWidth;  // the terminal's width when unset
  // Told of the topic each channel the session enters shows (its stored
  // line, found) and of the topic after each change (published by the
  // nick's command); a console topic is its line alone.
  ShownTopicListener topicShown;
};

// Runs the session until the input ends; returns the exit status.
int RunPlay(LocalChannels& channels, const PlayOptions& options);

// The help of a session: its own words and the table's trigger words.
std::string PlayHelp(const TriggerTable& triggers, Language language);

}  // namespace distline

// The one event of a channel's topic: "this channel now shows this topic".
//
// A front end raises it when a topic reaches the channel: the bot when the
// server shows the echo of its own TOPIC, a topic somebody else set, or the
// topic a channel had when the bot joined; the console when it publishes a
// line (it plays the server itself, so a published line is shown at once).
// What follows from a topic is the consumers' business: the channel's
// table (host/core/table_state.h) learns what the channel shows and which
// awaited line came back, the history (host/core/table_history.h) what a
// topic set by hand took away, and the web page (host/web/table_board.h)
// what to draw and whom to credit.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "host/core/topic.h"

namespace distline {

struct ShownTopic {
  enum class Source {
    Found,  // on joining: the topic the channel had; raised when the topic
            // comes (`who` ""), and again when the server says who set it
            // and when (`who` and `when` filled)
    Ours,   // the echo of a TOPIC the host published
    Other,  // somebody else set it (or removed it: `topic` "")
  };
  Source source = Source::Other;
  std::string channel;  // as configured: the channel's key in the store
  std::string topic;    // the whole topic, UTF-8
  Topic parts;          // its map and rest, read as the host reads them
  // Ours: the player whose command published it (the host's own nick for a
  // line no command made, such as a map put back); Other: who set it;
  // Found: who set it once known. UTF-8.
  std::string who;
  std::string what;  // Ours: the command that published it ("!left,3,Bob"); else ""
  std::chrono::system_clock::time_point when{};
  // Whether the network's encoding could read the topic; when not, `topic`
  // is "" and `parts` hold no more than the map of its first word.
  bool readable = true;
  // Other: the map the channel had before (CP932, normal form; "" for
  // none), which a topic that takes the map away removes from the store.
  std::string lineBeforeCp932;
};

using ShownTopicListener = std::function<void(const ShownTopic&)>;

}  // namespace distline

// The bot's answer to a map word in a channel: the channel's newest map as
// a picture of a few NOTICE lines, each fitted to what the server relays
// whole in the network's encoding (host/core/map_lines.h draws it).
//
// The picture is chatter: it gives way to moves when the queue is full.
// While the channel's picture still waits in the queue, asking again adds
// nothing, so one player repeating the word cannot fill the queue; a
// picture of a map that changed meanwhile takes the waiting one's place.
#pragma once

#include <string_view>

#include "host/core/trigger_table.h"
#include "host/irc/bot/channel_output.h"
#include "host/irc/wire/server_state.h"

namespace distline::irc {

// Queues the picture of `map` (UTF-8, normal form; "" when the channel has
// none) to the channel, with the turn order it shows (`order`, the topic's
// segment; "" for none) in the line under it.
void SendMapPicture(ChannelOutput& output, const ChannelNames& channel, std::string_view map,
                    std::string_view order, const TriggerTable& triggers,
                    const ServerState& server);

}  // namespace distline::irc

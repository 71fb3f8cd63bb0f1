// The server's lines that show a channel's topic, read into the event of
// host/core/shown_topic.h ("this channel now shows this topic"):
//
//   :alice!al@example.net TOPIC #room :A-5m-B | round 2    set now
//   :irc.example.net 332 distbot #room :A-5m-B | round 2   found on joining
//   :irc.example.net 333 distbot #room alice!al@h 1765000000   who set it, when
//
// What follows from a topic (the store, the awaited echoes, the history,
// the web page) is the consumers' business.
#pragma once

#include <optional>
#include <string_view>

#include "host/core/shown_topic.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/wire_codec.h"

namespace distline::irc {

// The topic `wireTopic` (wire bytes) that `channel` (as configured) now
// shows, read with the channel's own line `ownLineCp932` (see topic.h), at
// the present time. A topic the network's encoding cannot read is not
// `readable`; its map is then that of its first word, when that can be
// read, since Save reads no more.
ShownTopic ReadShownTopic(ShownTopic::Source source, std::string_view channel,
                          std::string_view wireTopic, std::string_view ownLineCp932,
                          const WireCodec& codec);

// A 333 for `channel`, which shows `topic` (UTF-8): that topic, found, with
// who set it and when; nothing when the line does not say.
std::optional<ShownTopic> ReadTopicSetter(const Message& message, std::string_view channel,
                                          std::string_view topic, std::string_view ownLineCp932,
                                          const WireCodec& codec);

}  // namespace distline::irc

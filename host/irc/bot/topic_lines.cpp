/*
 * Turns a channel topic from the wire into a ShownTopic. The bytes are decoded with the network
 * codec and split by ReadTopic, measured against the bot's own line converted from CP932 to UTF-8.
 * ReadShownTopic stamps the current time. ReadTopicSetter takes an already decoded topic and reads
 * its setter from param 2 and its time in seconds from param 3.
 */
#include "host/irc/bot/topic_lines.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "host/core/ascii.h"
#include "host/core/charset.h"

namespace distline::irc {

ShownTopic ReadShownTopic(ShownTopic::Source source, std::string_view channel,
                          std::string_view wireTopic, std::string_view ownLineCp932,
                          const WireCodec& codec) {
  ShownTopic shown;
  shown.source = source;
  shown.channel = std::string(channel);
  shown.when = std::chrono::system_clock::now();
  // The own line is converted once and serves both the full read and the first-word retry.
  const std::string ownLine = Cp932ToUtf8(ownLineCp932);
  try {
    shown.topic = codec.Decode(wireTopic);
    shown.parts = ReadTopic(shown.topic, ownLine);
    return shown;
  } catch (const EncodingError&) {
    // shown.topic stays empty when the wire topic cannot be decoded.
    shown.readable = false;
  }
  // Text after the map that the network's encoding cannot read does not
  // cost the channel its map.
  try {
    // The retry decodes only the first word, so the map survives when only later text fails; if
    // the word fails too, parts stays at its defaults.
    shown.parts.map = ReadTopic(codec.Decode(FirstWord(wireTopic)), ownLine).map;
  } catch (const EncodingError&) {
  }
  return shown;
}

std::optional<ShownTopic> ReadTopicSetter(const Message& message, std::string_view channel,
                                          std::string_view topic, std::string_view ownLineCp932,
                                          const WireCodec& codec) {
  const std::string_view seconds = message.Param(3);
  std::int64_t since = 0;
  const auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), since);
  // A number with trailing text, or a time of zero or below, rejects the message: "1765000000"
  // passes, "17x" does not.
  if (error != std::errc() || end != seconds.data() + seconds.size() || since <= 0) {
    return std::nullopt;
  }
  ShownTopic shown;
  try {
    shown.who = codec.Decode(PrefixNick(message.Param(2)));
  } catch (const EncodingError&) {
    return std::nullopt;
  }
  // An undecodable or empty setter drops the whole answer, not just the name.
  if (shown.who.empty()) return std::nullopt;
  shown.source = ShownTopic::Source::Found;
  shown.channel = std::string(channel);
  shown.topic = std::string(topic);
  shown.parts = ReadTopic(topic, Cp932ToUtf8(ownLineCp932));
  // The time counts seconds since the epoch, as system_clock does.
  shown.when = std::chrono::system_clock::time_point(std::chrono::seconds(since));
  return shown;
}

}  // namespace distline::irc

#include "host/irc/web_feed.h"

#include <charconv>
#include <cstdint>

#include "host/core/charset.h"
#include "host/core/command_round_trip.h"
#include "host/core/topic_map.h"

namespace distline::irc {
namespace {

bool IsChannel(std::string_view name) {
  return !name.empty() && (name[0] == '#' || name[0] == '&' || name[0] == '+' || name[0] == '!');
}

// The map of a topic: its first word when the bot set the topic itself or
// the word reads as a map; "" for an ordinary topic ("2026-12-18 next
// session", a wiki address), which the page must not draw as one.
std::string MapOfTopic(std::string_view topic, bool setByUs) {
  const std::string_view word = MapWord(topic);
  if (setByUs ? word.find_first_of("-/") == std::string_view::npos : !ReadsAsMap(word)) return "";
  return std::string(word);
}

}  // namespace

WebFeed::WebFeed(web::ChannelBoard& board, const WireCodec& codec,
                 std::function<void(std::string)> sendNow, std::function<Clock::time_point()> now)
    : board_(board), codec_(codec), sendNow_(std::move(sendNow)), now_(std::move(now)) {}

void WebFeed::Publishing(std::string_view channel, std::string_view nick,
                         std::string_view command, std::string_view topic) {
  auto& waiting = published_[web::FoldChannelName(channel)];
  waiting.push_back({std::string(nick), std::string(command), std::string(topic)});
  while (waiting.size() > kPublishedKept) waiting.pop_front();
}

void WebFeed::Receive(const Message& message, const ServerState& server) {
  try {
    Follow(message, server);
  } catch (const EncodingError&) {
    // A name or topic the network's encoding cannot read: the bot cannot
    // play there either, and the page shows what it showed.
  }
}

void WebFeed::Follow(const Message& message, const ServerState& server) {
  const auto& command = message.command;
  if (command == "JOIN" && server.IsMe(message.prefix)) {
    // :bot!u@h JOIN #room  ->  MODE #room, answered by 324
    sendNow_("MODE " + std::string(message.Param(0)));
  } else if (command == "324") {
    // :irc.example 324 bot #room +nst
    OnModes(codec_.Decode(message.Param(1)), message.Param(2), true);
  } else if (command == "MODE" && IsChannel(message.Param(0))) {
    OnModes(codec_.Decode(message.Param(0)), message.Param(1), false);
  } else if (command == "332") {
    // :irc.example 332 bot #room :A-5m-B   the topic at our join
    OnTopic(codec_.Decode(message.Param(1)), message.Param(2), "", false, server.nick);
  } else if (command == "333") {
    // :irc.example 333 bot #room alice!a@h 1765767600   who set it, when
    OnTopicSetter(codec_.Decode(message.Param(1)), message.Param(2), message.Param(3));
  } else if (command == "TOPIC") {
    OnTopic(codec_.Decode(message.Param(0)), message.Param(1), PrefixNick(message.prefix),
            server.IsMe(message.prefix), server.nick);
  } else if ((command == "PART" && server.IsMe(message.prefix)) ||
             (command == "KICK" && server.support.SameName(message.Param(1), server.nick))) {
    const std::string channel = codec_.Decode(message.Param(0));
    board_.Forget(channel);
    modes_.erase(web::FoldChannelName(channel));
  }
}

void WebFeed::Disconnected() {
  for (const auto& [channel, modes] : modes_) board_.SetSecret(channel, true);
  modes_.clear();
}

void WebFeed::OnTopic(std::string_view channel, std::string_view wireTopic,
                      std::string_view setter, bool byUs, std::string_view ourNick) {
  const std::string topic = codec_.Decode(wireTopic);
  std::string who(setter);
  std::string what;
  if (byUs) {
    // Our echo: credit the player whose command published this topic.
    who = std::string(ourNick);
    auto& waiting = published_[web::FoldChannelName(channel)];
    for (auto line = waiting.begin(); line != waiting.end(); ++line) {
      if (line->topic != topic) continue;
      who = line->nick;
      what = line->command;
      waiting.erase(waiting.begin(), line + 1);
      break;
    }
  }
  board_.Changed(channel, MapOfTopic(topic, byUs), who, what, now_());
}

void WebFeed::OnTopicSetter(std::string_view channel, std::string_view setter,
                            std::string_view seconds) {
  std::int64_t since = 0;
  const auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), since);
  if (error != std::errc() || end != seconds.data() + seconds.size() || since <= 0) return;
  board_.Credit(channel, codec_.Decode(PrefixNick(setter)),
                Clock::time_point(std::chrono::seconds(since)));
}

// Reads "+nst" (all the modes, from 324) or "-s+p" (a change). Only s and
// p matter, and neither takes an argument, so the arguments of other
// modes can be passed over.
void WebFeed::OnModes(std::string_view channel, std::string_view changes, bool replaceAll) {
  const auto key = web::FoldChannelName(channel);
  Modes& modes = modes_[key];
  if (replaceAll) modes = {false, false, true};
  bool adding = true;
  for (const char c : changes) {
    if (c == '+' || c == '-') adding = c == '+';
    if (c == 's') modes.secret = adding;
    if (c == 'p') modes.isPrivate = adding;
  }
  // A change before the 324 answer says nothing of the other mode.
  if (!modes.known) return;
  board_.SetSecret(channel, modes.secret || modes.isPrivate);
}

}  // namespace distline::irc

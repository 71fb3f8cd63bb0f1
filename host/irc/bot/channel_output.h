// What the bot says, on its way into the flood queue: whole lines in wire
// bytes, cut to what the server relays whole, each tagged with its channel
// (or the player's nick) and kind so that the bot can find it again. What
// concerns the table (a new map, the answer to a query) goes to the
// channel; what concerns one player (a refusal, the help) goes to that
// player alone, in the language of the channel it came from.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"
#include "host/irc/wire/flood_queue.h"
#include "host/irc/wire/server_state.h"
#include "host/irc/wire/wire_codec.h"

namespace distline::irc {

// A channel the bot speaks in: its two names, and its language when it
// is not the bot's own.
struct ChannelNames {
  std::string name;  // as configured, UTF-8: the channel's key in the store
  std::string wire;  // as sent to the server
  std::optional<Language> language = {};  // `[#channel] language = ja`
};

// A player the bot answers on their own.
struct PlayerNames {
  std::string nick;  // UTF-8, for the log
  std::string wire;  // as the server shows it, the NOTICE's target
  // The channel the answer concerns, as sent to the server ("" for a
  // message to the bot alone): every line begins with it in brackets
  // (host/core/channel_prefix.h), so the player's client shows it there.
  std::string channel = {};
  // Who the player is beyond the nick (player_identities.h).
  std::string identity = {};
};

class ChannelOutput {
 public:
  // `queued` is told of each line added, and whether the queue had room.
  // `codec` and `paced` must outlive the output.
  ChannelOutput(Language language, const WireCodec& codec, FloodQueue& paced,
                std::function<void(bool accepted)> queued);

  // Queues one line; false when the queue is full. `continuesPiece`: it
  // leaves together with the line queued before it (FloodQueue).
  bool Queue(std::string line, LineTag tag = {}, bool continuesPiece = false);

  // Queues lines in order, as one piece, until the queue is full.
  void QueueAll(std::vector<std::string> lines, const LineTag& tag = {});

  // `utf8Text` to the channel as NOTICEs, cut to fit; `kind` Answer for
  // the answer to a query, which gives way to moves when the queue is full.
  void SendNotice(const ChannelNames& channel, std::string_view utf8Text,
                  const ServerState& server, LineTag::Kind kind = LineTag::Kind::Other);

  // `lines` instead of those tagged `tag` still waiting in the queue, at
  // its end: of a notice that only says what is true now (whose turn it
  // is), an older one is news no more.
  void ReplaceLines(const LineTag& tag, std::vector<std::string> lines);

  // The NOTICE lines that carry `utf8Text` to the channel, cut to fit.
  std::vector<std::string> NoticeLines(const ChannelNames& channel, std::string_view utf8Text,
                                       const ServerState& server) const;

  // How many lines may wait for one player. A refusal or a notice takes a
  // line or two and the help a few, so a player who repeats a wrong
  // command cannot fill the queue the moves of the whole table need.
  static constexpr std::size_t kMaxLinesPerPlayer = 8;

  // `utf8Text` (in `language`) to one player as NOTICEs to their nick, each
  // line after the player's channel in brackets, cut to what such a NOTICE
  // carries. A line that already waits for the player
  // is not queued again, and none beyond kMaxLinesPerPlayer waiting for
  // them; false when nothing was queued.
  bool TellPlayer(const PlayerNames& player, std::string_view utf8Text, Language language,
                  const ServerState& server, LineTag::Kind kind = LineTag::Kind::Other);

  // The lines `TellPlayer` would queue, cut to fit.
  std::vector<std::string> PlayerLines(const PlayerNames& player, std::string_view utf8Text,
                                       Language language, const ServerState& server) const;

  // Queues `lines` for the player while they stay within the bound.
  bool QueueForPlayer(const PlayerNames& player, std::vector<std::string> lines,
                      LineTag::Kind kind);

  // The language a channel is spoken in; the bot's own unless the
  // channel has one of its own.
  Language LanguageOf(const ChannelNames& channel) const {
    return channel.language.value_or(language_);
  }

  // Tells the watcher that a line was (or could not be) queued outside Queue.
  void Counted(bool accepted) const { queued_(accepted); }

  Language language() const { return language_; }
  const WireCodec& codec() const { return codec_; }
  FloodQueue& paced() { return paced_; }

 private:
  // The NOTICE lines that carry `utf8Text` to `target`, cut to fit, each
  // text after `wirePrefix`; text the network cannot carry is said so in
  // `language`.
  std::vector<std::string> NoticesTo(std::string_view target, std::string_view utf8Text,
                                     Language language, const ServerState& server,
                                     std::string_view wirePrefix = {}) const;

  Language language_;
  const WireCodec& codec_;
  FloodQueue& paced_;
  std::function<void(bool)> queued_;
};

}  // namespace distline::irc

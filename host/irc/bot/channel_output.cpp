/*
 * Turns UTF-8 text into NOTICE lines cut to what the server relays and queues them on the
 * FloodQueue, reporting each attempt to the `queued` callback. Text for a channel is tagged with
 * its configured name; text for a player is tagged with their wire nick, carries the channel in
 * brackets, and is capped per player. The lines of one text go in as one piece: the first stands
 * alone and each later one continues it.
 */
#include "host/irc/bot/channel_output.h"

#include "host/core/channel_prefix.h"
#include "host/core/text_catalogue.h"
#include "host/irc/wire/line_budget.h"

namespace distline::irc {

ChannelOutput::ChannelOutput(Language language, const WireCodec& codec, FloodQueue& paced,
                             std::function<void(bool)> queued)
    : language_(language), codec_(codec), paced_(paced), queued_(std::move(queued)) {}

bool ChannelOutput::Queue(std::string line, LineTag tag, bool continuesPiece) {
  const bool accepted = paced_.Push(std::move(line), std::move(tag), continuesPiece);
  // Refusals are reported too, so the watcher sees every attempt.
  queued_(accepted);
  return accepted;
}

void ChannelOutput::QueueAll(std::vector<std::string> lines, const LineTag& tag) {
  bool first = true;
  for (std::string& line : lines) {
    // Stops at the first refusal, so no later line of the piece follows a gap.
    if (!Queue(std::move(line), tag, !first)) return;
    first = false;
  }
}

void ChannelOutput::SendNotice(const ChannelNames& channel, std::string_view utf8Text,
                               const ServerState& server, LineTag::Kind kind) {
  QueueAll(NoticeLines(channel, utf8Text, server), {kind, channel.name});
}

void ChannelOutput::ReplaceLines(const LineTag& tag, std::vector<std::string> lines) {
  // Not in the older lines' place: a TOPIC queued since then must leave
  // before what tells of it.
  paced_.Withdraw(tag);
  QueueAll(std::move(lines), tag);
}

std::vector<std::string> ChannelOutput::NoticeLines(const ChannelNames& channel,
                                                    std::string_view utf8Text,
                                                    const ServerState& server) const {
  return NoticesTo(channel.wire, utf8Text, LanguageOf(channel), server);
}

std::vector<std::string> ChannelOutput::NoticesTo(std::string_view target,
                                                  std::string_view utf8Text, Language language,
                                                  const ServerState& server,
                                                  std::string_view wirePrefix) const {
  // `whole` is the text bytes one relayed NOTICE to `target` carries: with whole 400, a 12-byte
  // prefix leaves room 388, while a 200-byte prefix is dropped and room stays 400.
  const std::size_t whole = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", target);
  // A prefix that leaves no room for text is left out rather than sent alone.
  if (wirePrefix.size() >= whole / 2) wirePrefix = {};
  const std::size_t room = whole - wirePrefix.size();
  std::vector<std::string> pieces;
  try {
    pieces = SplitToFit(utf8Text, room, codec_);
  } catch (const EncodingError&) {
    // Text the codec cannot encode is replaced by a notice in `language` naming the encoding,
    // split the same way.
    pieces = SplitToFit(UnsendableReplyNotice(language, NameOf(codec_.encoding())), room, codec_);
  }
  for (std::string& piece : pieces) {
    // The NOTICE header and prefix go before each piece; room already left space for the prefix.
    piece.insert(0, "NOTICE " + std::string(target) + " :" + std::string(wirePrefix));
  }
  return pieces;
}

bool ChannelOutput::TellPlayer(const PlayerNames& player, std::string_view utf8Text,
                               Language language, const ServerState& server,
                               LineTag::Kind kind) {
  return QueueForPlayer(player, PlayerLines(player, utf8Text, language, server), kind);
}

std::vector<std::string> ChannelOutput::PlayerLines(const PlayerNames& player,
                                                    std::string_view utf8Text, Language language,
                                                    const ServerState& server) const {
  return NoticesTo(player.wire, utf8Text, language, server, ChannelPrefix(player.channel));
}

bool ChannelOutput::QueueForPlayer(const PlayerNames& player, std::vector<std::string> lines,
                                   LineTag::Kind kind) {
  // The same refusal again while the first still waits tells the player
  // nothing new.
  if (!lines.empty() && paced_.HoldsLine(lines.front())) return false;
  bool queued = false;
  for (std::string& line : lines) {
    // Checked before each line, so lines still waiting for this nick from earlier calls count
    // toward the cap.
    if (paced_.CountFor(player.wire) >= kMaxLinesPerPlayer) break;
    // The first line starts a piece and later ones continue it; the result is true once any line
    // went in.
    if (!Queue(std::move(line), {kind, player.wire}, queued)) break;
    queued = true;
  }
  return queued;
}

}  // namespace distline::irc

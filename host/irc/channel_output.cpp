/*
 * Turns UTF-8 text into NOTICE lines for one channel and hands them to the flood queue, reporting
 * each push to the `queued` callback. NoticeLines cuts the text to the room the server relays, and
 * SendNotice queues the pieces under one tag.
 */
#include "host/irc/channel_output.h"

#include "host/core/text_catalogue.h"
#include "host/irc/line_budget.h"

namespace distline::irc {

ChannelOutput::ChannelOutput(Language language, const WireCodec& codec, FloodQueue& paced,
                             std::function<void(bool)> queued)
    : language_(language), codec_(codec), paced_(paced), queued_(std::move(queued)) {}

bool ChannelOutput::Queue(std::string line, LineTag tag) {
  const bool accepted = paced_.Push(std::move(line), std::move(tag));
  // The watcher hears of refused lines as well as accepted ones.
  queued_(accepted);
  return accepted;
}

void ChannelOutput::QueueAll(std::vector<std::string> lines, const LineTag& tag) {
  for (std::string& line : lines) {
    // Stops at the first refusal, so a later piece never goes out without the pieces before it.
    if (!Queue(std::move(line), tag)) return;
  }
}

void ChannelOutput::SendNotice(const ChannelNames& channel, std::string_view utf8Text,
                               const ServerState& server, LineTag::Kind kind) {
  QueueAll(NoticeLines(channel, utf8Text, server), {kind, channel.name});
}

std::vector<std::string> ChannelOutput::NoticeLines(const ChannelNames& channel,
                                                    std::string_view utf8Text,
                                                    const ServerState& server) const {
  // The room left after the server's prefix (or its estimate), the command and the channel's wire
  // name.
  const std::size_t room = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", channel.wire);
  std::vector<std::string> pieces;
  try {
    pieces = SplitToFit(utf8Text, room, codec_);
  } catch (const EncodingError&) {
    // Text the codec's encoding cannot carry is replaced by a notice in the bot's language naming
    // that encoding, cut to the same room.
    pieces = SplitToFit(UnsendableReplyNotice(language_, NameOf(codec_.encoding())), room, codec_);
  }
  // The header is added after splitting because `room` already leaves space for it.
  for (std::string& piece : pieces) piece.insert(0, "NOTICE " + channel.wire + " :");
  return pieces;
}

}  // namespace distline::irc

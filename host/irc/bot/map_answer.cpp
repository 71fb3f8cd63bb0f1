/*
 * Gets the picture rows from MapAnswerLines, each fitted to a NoticeRoom sized for one NOTICE to
 * the channel. It splits every row into NOTICE lines and queues them together under the channel's
 * Map tag. If a picture with that tag is still waiting and holds the same lines, nothing is
 * queued; if it holds other lines, it is withdrawn first.
 */
#include "host/irc/bot/map_answer.h"

#include <algorithm>
#include <iterator>

#include "host/core/map_lines.h"
#include "host/irc/wire/line_budget.h"

namespace distline::irc {
namespace {

// The room one NOTICE line gives a row of the picture.
PictureRoom NoticeRoom(const ChannelOutput& output, const ChannelNames& channel,
                       const ServerState& server) {
  PictureRoom room;
  room.columns = kChatPictureColumns;
  // The byte room comes from the server's known prefix, or an estimate of it, for a NOTICE to this
  // channel.
  room.bytes = MaxRelayedText(server.PrefixOrEstimate(), "NOTICE", channel.wire);
  // The codec is captured by reference, so the room holds only while `output` lives.
  room.encodedSize = [&codec = output.codec()](std::string_view utf8) {
    return codec.EncodedSize(utf8);  // text it cannot hold fits nowhere
  };
  return room;
}

}  // namespace

void SendMapPicture(ChannelOutput& output, const ChannelNames& channel, std::string_view map,
                    std::string_view order, const TriggerTable& triggers,
                    const ServerState& server) {
  std::vector<std::string> notices;
  for (const auto& row : MapAnswerLines(map, NoticeRoom(output, channel, server), triggers,
                                        output.LanguageOf(channel), order)) {
    std::ranges::move(output.NoticeLines(channel, row, server), std::back_inserter(notices));
  }
  const LineTag tag{LineTag::Kind::Map, channel.name};
  // No lines means nothing is queued and nothing waiting is withdrawn.
  if (notices.empty()) return;
  if (output.paced().Holds(tag)) {
    const bool same = std::ranges::all_of(
        notices, [&](const std::string& line) { return output.paced().HoldsLine(line); });
    if (same) return;
    output.paced().Withdraw(tag);
  }
  output.QueueAll(std::move(notices), tag);
}

}  // namespace distline::irc

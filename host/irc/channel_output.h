// What the bot says in its channels, on its way into the flood queue: whole
// lines in wire bytes, cut to what the server relays whole, each tagged
// with its channel and kind so that the bot can find it again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"
#include "host/irc/flood_queue.h"
#include "host/irc/server_state.h"
#include "host/irc/wire_codec.h"

namespace distline::irc {

// The two names of a channel the bot serves.
struct ChannelNames {
  std::string name;  // as configured, UTF-8: the channel's key in the store
  std::string wire;  // as sent to the server
};

class ChannelOutput {
 public:
  // `queued` is told of each line added, and whether the queue had room.
  // `codec` and `paced` must outlive the output.
  ChannelOutput(Language language, const WireCodec& codec, FloodQueue& paced,
                std::function<void(bool accepted)> queued);

  // Queues one line; false when the queue is full.
  bool Queue(std::string line, LineTag tag = {});

  // Queues lines in order until the queue is full.
  void QueueAll(std::vector<std::string> lines, const LineTag& tag = {});

  // `utf8Text` to the channel as NOTICEs, cut to fit; `kind` Answer for
  // the answer to a query, which gives way to moves when the queue is full.
  void SendNotice(const ChannelNames& channel, std::string_view utf8Text,
                  const ServerState& server, LineTag::Kind kind = LineTag::Kind::Other);

  // The NOTICE lines that carry `utf8Text` to the channel, cut to fit.
  std::vector<std::string> NoticeLines(const ChannelNames& channel, std::string_view utf8Text,
                                       const ServerState& server) const;

  // Tells the watcher that a line was (or could not be) queued outside Queue.
  void Counted(bool accepted) const { queued_(accepted); }

  Language language() const { return language_; }
  const WireCodec& codec() const { return codec_; }
  FloodQueue& paced() { return paced_; }

 private:
  Language language_;
  const WireCodec& codec_;
  FloodQueue& paced_;
  std::function<void(bool)> queued_;
};

}  // namespace distline::irc

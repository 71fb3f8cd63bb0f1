// What the map keeper asks of the IRC client it lives in: send a topic
// or a notice through the client's own send queue, show a line in the
// channel's buffer, and tell who is a channel operator and which language
// a channel speaks. WeeChat provides it
// (weechat_client.h); a test can provide a recording fake.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "host/core/language.h"
#include "host/weechat/channel_list.h"

namespace distline::weechat {

class ClientSide {
 public:
  virtual ~ClientSide() = default;

  // TOPIC `topic` (UTF-8) in the channel, ahead of chatter waiting to go.
  virtual void PublishTopic(const PlayedChannel& where, std::string_view topic) = 0;
  // A NOTICE to the channel, behind moves waiting to go.
  virtual void NoticeChannel(const PlayedChannel& where, std::string_view text) = 0;
  // A NOTICE to `nick` alone, behind moves; `text` already names the channel.
  virtual void NoticePlayer(const PlayedChannel& where, std::string_view nick,
                            std::string_view text) = 0;
  // A line in the channel's buffer that only the user reads.
  virtual void ShowInBuffer(const PlayedChannel& where, std::string_view text) = 0;
  // Whether `nick` is an operator of the channel now.
  virtual bool IsOperator(const PlayedChannel& where, std::string_view nick) const = 0;
  // The longest topic the server takes, in bytes; nothing when unknown.
  virtual std::optional<std::size_t> TopicLimit(const PlayedChannel& where) const = 0;
  // A line for the user about the plugin itself (the core buffer).
  virtual void Log(std::string_view text) = 0;
  // The language the channel's players are answered in, as set now.
  virtual Language LanguageOf(const PlayedChannel& where) const = 0;
};

}  // namespace distline::weechat

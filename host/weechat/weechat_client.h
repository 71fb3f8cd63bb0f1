// The map keeper's client side (client_side.h) in WeeChat: lines go out
// through the IRC plugin's own send queue (the signal irc_input_send), so
// that WeeChat's flood pacing applies to them and a TOPIC goes ahead of the
// answers waiting; the nick list and the server's ISUPPORT come from the
// IRC plugin's infos.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/weechat/client_side.h"

struct t_gui_buffer;
struct t_hook;

namespace distline::weechat {

class WeechatClient final : public ClientSide {
 public:
  WeechatClient() = default;
  // Shows the lines still waiting: nothing is left behind.
  ~WeechatClient() override;
  WeechatClient(const WeechatClient&) = delete;
  WeechatClient& operator=(const WeechatClient&) = delete;

  void PublishTopic(const PlayedChannel& where, std::string_view topic) override;
  void NoticeChannel(const PlayedChannel& where, std::string_view text) override;
  void NoticePlayer(const PlayedChannel& where, std::string_view nick,
                    std::string_view text) override;
  void ShowInBuffer(const PlayedChannel& where, std::string_view text) override;
  bool IsOperator(const PlayedChannel& where, std::string_view nick) const override;
  std::optional<std::size_t> TopicLimit(const PlayedChannel& where) const override;
  void Log(std::string_view text) override;
  // The channel's language setting as it is now (plugin_settings.h).
  Language LanguageOf(const PlayedChannel& where) const override;

  // The user's nick on `server`; "" when not connected.
  static std::string OwnNick(std::string_view server);
  // The topic the channel shows now, as the IRC plugin knows it; nothing
  // when the user is not in the channel.
  static std::optional<std::string> ShownTopic(const PlayedChannel& where);
  // The channel's buffer; the core buffer when it has none.
  static t_gui_buffer* BufferOf(const PlayedChannel& where);

  // How many lines wait to be shown at most; a flood of the user's own
  // commands cannot grow the queue beyond it.
  static constexpr std::size_t kMaxWaitingLines = 64;

 private:
  // The user's own command is shown in the buffer after WeeChat has told
  // the plugin it is on its way, so its answer waits for the next turn of
  // WeeChat's loop and comes after it.
  static int ShowWaiting(const void* pointer, void* data, int remainingCalls);
  void ShowWaitingNow();

  std::deque<std::pair<PlayedChannel, std::string>> waiting_;
  t_hook* showTimer_ = nullptr;
};

}  // namespace distline::weechat

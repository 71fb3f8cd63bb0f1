/*
 * Carries out the map keeper's client calls through WeeChat. Outgoing lines become irc_input_send
 * signals, and each kind of line picks its queue priority. The user's own answers are queued and
 * printed on a one-shot timer. Operator status, topic length, the user's nick and the shown topic
 * are read from the IRC plugin's infos and infolists. waiting_ and showTimer_ are shared by
 * ShowInBuffer, the timer callback and the destructor; the timer holds this, so the destructor
 * unhooks it before it flushes the queue.
 */
#include "host/weechat/weechat_client.h"

#include <cstdlib>

#include "host/weechat/plugin_settings.h"
#include "host/weechat/weechat_api.h"

namespace distline::weechat {

namespace {

enum class Priority { High, Low };

// Hands a command to the IRC plugin as if typed in the channel's buffer:
// "server;channel;flags;tags;text". The flags put it in the queue of its
// priority, where WeeChat paces it like the user's own lines.
void SendInput(const PlayedChannel& where, Priority priority, const std::string& command) {
  // Example: server libera, channel #battle, High and "/notice #battle hi" give
  // "libera;#battle;priority_high;;/notice #battle hi"; the tags field stays empty.
  const std::string data = where.server + ";" + where.channel + ";" +
                           (priority == Priority::High ? "priority_high" : "priority_low") +
                           ";;" + command;
  // The API takes a non-const data pointer, hence the cast.
  weechat_hook_signal_send("irc_input_send", WEECHAT_HOOK_SIGNAL_STRING,
                           const_cast<char*>(data.c_str()));
}

// Line breaks would end the IRC line early and start another command.
std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& byte : line) {
    if (byte == '\r' || byte == '\n') byte = ' ';
  }
  return line;
}

}  // namespace

void WeechatClient::PublishTopic(const PlayedChannel& where, std::string_view topic) {
  // High priority puts the topic ahead of the notices already waiting at low priority.
  SendInput(where, Priority::High, "/quote TOPIC " + where.channel + " :" + OneLine(topic));
}

void WeechatClient::NoticeChannel(const PlayedChannel& where, std::string_view text) {
  SendInput(where, Priority::Low, "/notice " + where.channel + " " + OneLine(text));
}

void WeechatClient::NoticePlayer(const PlayedChannel& where, std::string_view nick,
                                 std::string_view text) {
  // The nick is cleaned as well, so it cannot start a second line either.
  SendInput(where, Priority::Low, "/notice " + OneLine(nick) + " " + OneLine(text));
}

WeechatClient::~WeechatClient() {
  // The pending timer holds this, so it is unhooked before the object goes; the flush then shows
  // what the timer would have shown.
  if (showTimer_ != nullptr) weechat_unhook(showTimer_);
  ShowWaitingNow();
}

void WeechatClient::ShowInBuffer(const PlayedChannel& where, std::string_view text) {
  // Lines beyond kMaxWaitingLines are dropped without notice.
  if (waiting_.size() >= kMaxWaitingLines) return;
  waiting_.emplace_back(where, OneLine(text));
  if (showTimer_ == nullptr) {
    // The timer fires once after 1 ms; lines that arrive while it is pending join the same flush.
    showTimer_ = weechat_hook_timer(1, 0, 1, &WeechatClient::ShowWaiting, this, nullptr);
  }
}

int WeechatClient::ShowWaiting(const void* pointer, void*, int) {
  auto* client = static_cast<WeechatClient*>(const_cast<void*>(pointer));
  client->showTimer_ = nullptr;  // a timer of one call is gone after it
  client->ShowWaitingNow();
  return WEECHAT_RC_OK;
}

void WeechatClient::ShowWaitingNow() {
  for (const auto& [where, text] : waiting_) {
    // A date of 0 means now; the no_highlight tag keeps the plugin's lines from raising
    // highlights.
    weechat_printf_date_tags(BufferOf(where), 0, "no_highlight,distline", "%s%s",
                             weechat_prefix("network"), Escaped(text).c_str());
  }
  waiting_.clear();
}

void WeechatClient::Log(std::string_view text) {
  weechat_printf(nullptr, "distline: %s", Escaped(text).c_str());
}

Language WeechatClient::LanguageOf(const PlayedChannel& where) const {
  return ChannelLanguage(where);
}

bool WeechatClient::IsOperator(const PlayedChannel& where, std::string_view nick) const {
  const std::string arguments = where.server + "," + where.channel + "," + std::string(nick);
  t_infolist* nicks = weechat_infolist_get("irc_nick", nullptr, arguments.c_str());
  if (nicks == nullptr) return false;
  bool isOperator = false;
  // Only the first matching nick is examined; a nick that is not in the channel counts as no
  // operator.
  if (weechat_infolist_next(nicks)) {
    const char* prefixes = weechat_infolist_string(nicks, "prefixes");
    // Operators and the ranks above them (admin, owner) may undo anything.
    isOperator = prefixes != nullptr && std::string_view(prefixes).find_first_of("@&~") !=
                                            std::string_view::npos;
  }
  weechat_infolist_free(nicks);
  return isOperator;
}

std::optional<std::size_t> WeechatClient::TopicLimit(const PlayedChannel& where) const {
  const auto value = Info("irc_server_isupport_value", where.server + ",TOPICLEN");
  if (!value || value->empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long limit = std::strtoul(value->c_str(), &end, 10);
  // Digits only: "307" gives 307, while "", "30x" or "0" give nothing, so the caller keeps its own
  // limit.
  if (end == value->c_str() || *end != '\0' || limit == 0) return std::nullopt;
  return static_cast<std::size_t>(limit);
}

std::string WeechatClient::OwnNick(std::string_view server) {
  return Info("irc_nick", std::string(server)).value_or("");
}

std::optional<std::string> WeechatClient::ShownTopic(const PlayedChannel& where) {
  const std::string arguments = where.server + "," + where.channel;
  t_infolist* channels = weechat_infolist_get("irc_channel", nullptr, arguments.c_str());
  if (channels == nullptr) return std::nullopt;
  std::optional<std::string> topic;
  if (weechat_infolist_next(channels)) {
    const char* text = weechat_infolist_string(channels, "topic");
    // A null topic is reported as "", which keeps "no topic" apart from "not in the channel".
    topic = text == nullptr ? "" : text;
  }
  weechat_infolist_free(channels);
  return topic;
}

t_gui_buffer* WeechatClient::BufferOf(const PlayedChannel& where) {
  // IRC buffers are named server.channel, for example "libera.#battle".
  const std::string name = where.server + "." + where.channel;
  return weechat_buffer_search("irc", name.c_str());
}

}  // namespace distline::weechat

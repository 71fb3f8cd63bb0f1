#include "host/weechat/plugin.h"

#include <system_error>

#include "host/core/ascii.h"
#include "host/core/history_file.h"
#include "host/core/host_setup.h"
#include "host/weechat/plugin_paths.h"
#include "host/weechat/weechat_api.h"

namespace distline::weechat {

namespace {

std::filesystem::path ConfiguredStore() {
  return StoreFolder(Trim(Setting(kStoreSetting)), Info("weechat_data_dir", "").value_or("."));
}

std::string SetterKey(std::string_view server, std::string_view channel) {
  return AsciiLower(server) + "." + AsciiLower(channel);
}

}  // namespace

Plugin::Plugin() : triggers_(TriggerTable::Defaults()) {
  TakeStore(ConfiguredStore());
  libraryPath_ = LibraryPath();
  library_ = std::make_unique<DistanceLibrary>(libraryPath_);
  roundTrip_ = std::make_unique<CommandRoundTrip>(*library_, triggers_);
  StartKeeper();
  ReadChannels();
}

void Plugin::TakeStore(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);  // NameStoreFolder says why not
  // One keeper per folder: a bot or a second client there would overwrite
  // this one's lines. The lock comes first, so that a folder held by
  // another is never named to the library.
  auto lock = std::make_unique<StoreFolderLock>(folder.string());
  const std::filesystem::path file = NameStoreFolder(folder.string());
  lock_ = std::move(lock);
  store_ = file.parent_path();
}

void Plugin::StartKeeper() {
  keeper_ = std::make_unique<MapKeeper>(*roundTrip_, client_);
  if (const auto problem = keeper_->UseHistoryFile(store_)) {
    client_.Log("the history file could not be read: " + *problem);
  }
}

void Plugin::ReadStore() {
  const std::filesystem::path folder = ConfiguredStore();
  std::error_code error;
  if (std::filesystem::equivalent(folder, store_, error)) return;
  const std::filesystem::path before = store_;
  // The old folder's history is written whole while its lock is held.
  if (const auto problem = keeper_->WriteHistory(/*force=*/true)) {
    client_.Log("the history could not be written: " + *problem);
  }
  try {
    TakeStore(folder);
  } catch (const std::exception& problem) {
    return client_.Log("the store stays in " + before.string() + ": " + problem.what());
  }
  // The new folder's maps and history are read as on loading.
  StartKeeper();
  for (const PlayedChannel& channel : channels_) StartPlaying(channel);
  client_.Log("the store is now " + store_.string() + " (it was " + before.string() + ")");
}

Plugin::~Plugin() {
  if (const auto problem = keeper_->WriteHistory(/*force=*/true)) {
    client_.Log("the history could not be written: " + *problem);
  }
}

void Plugin::ReadChannels() {
  const ChannelList list = ReadChannelList(Setting(kChannelsSetting));
  for (const ChannelListProblem& problem : list.problems) {
    client_.Log("not playing in " + problem.item + ": " + problem.why);
  }
  std::vector<PlayedChannel> before = std::move(channels_);
  channels_ = list.channels;
  for (const PlayedChannel& channel : channels_) {
    if (FindPlayed(before, channel.server, channel.channel) == nullptr) StartPlaying(channel);
  }
}

// A channel the user is in already shows its topic: that is the map the
// next command builds on.
void Plugin::StartPlaying(const PlayedChannel& channel) {
  if (const auto topic = WeechatClient::ShownTopic(channel)) keeper_->TopicShown(channel, *topic);
}

void Plugin::Tick() {
  if (const auto problem = keeper_->WriteHistory(/*force=*/false)) {
    client_.Log("the history could not be written: " + *problem);
  }
  keeper_->CheckEchoes(channels_, MapKeeper::Clock::now());
}

// TOPIC #room :A-5m-B   (on its way to the server now)
void Plugin::Departed(std::string_view server, const std::string& raw) {
  const IrcLine line = ReadIrcLine(std::string(server), raw);
  if (line.command != "TOPIC") return;
  if (const PlayedChannel* played = Played(server, line.Param(0))) {
    keeper_->TopicDeparted(*played, MapKeeper::Clock::now());
  }
}

const PlayedChannel* Plugin::Played(std::string_view server, std::string_view channel) const {
  return FindPlayed(channels_, server, channel);
}

void Plugin::Received(std::string_view server, const std::string& raw, bool own) {
  const IrcLine line = ReadIrcLine(std::string(server), raw);
  const std::string& command = line.command;
  if (command == "PRIVMSG") return OnMessage(server, line, own);
  if (own) return;
  if (command == "TOPIC" || command == "332" || command == "333") return OnTopic(server, line);
  if (command == "482" || command == "442") {
    // :irc.example.net 482 gm #room :You're not channel operator
    if (const PlayedChannel* played = Played(server, line.Param(1))) {
      keeper_->TopicRefused(*played);
    }
    return;
  }
  OnMembership(server, line);
}

// :alice!al@example.net PRIVMSG #room :!left,3,Bob
// PRIVMSG #room :!set,Orc-5m-Bob                    (the user's own)
void Plugin::OnMessage(std::string_view server, const IrcLine& line, bool own) {
  const PlayedChannel* played = Played(server, line.Param(0));
  if (played == nullptr) return;
  const std::string ownNick = WeechatClient::OwnNick(server);
  // A server that echoes the user's messages (echo-message) sends back
  // what was already heard on its way out.
  if (!own && SameNickIgnoringAsciiCase(line.nick, ownNick)) return;
  const std::string nick = own ? ownNick : line.nick;
  if (nick.empty()) return;
  // "\x02!left,3,A\x02" is a command typed in bold.
  const std::string text = Modified("irc_color_decode", "0", std::string(line.Param(1)));
  keeper_->Heard(*played, nick, text, own, own ? std::string() : line.userHost);
}

// :alice!al@example.net TOPIC #room :Orc-5m-Bob
// :irc.example.net 332 gm #room :Orc-5m-Bob
// :irc.example.net 333 gm #room alice!al@example.net 1765000000
void Plugin::OnTopic(std::string_view server, const IrcLine& line) {
  if (line.command == "333") {
    const std::string_view setterMask = line.Param(2);
    const std::string_view setter = setterMask.substr(0, setterMask.find('!'));
    NoteSetter(server, line.Param(1), setter);
    if (const PlayedChannel* played = Played(server, line.Param(1))) {
      keeper_->TopicSetterShown(
          *played, SameNickIgnoringAsciiCase(setter, WeechatClient::OwnNick(server)));
    }
    return;
  }
  if (line.command == "332") {
    if (const PlayedChannel* played = Played(server, line.Param(1))) {
      keeper_->TopicShown(*played, line.Param(2));
    }
    return;
  }
  NoteSetter(server, line.Param(0), line.nick);
  if (const PlayedChannel* played = Played(server, line.Param(0))) {
    const bool bySelf = SameNickIgnoringAsciiCase(line.nick, WeechatClient::OwnNick(server));
    keeper_->TopicSet(*played, line.nick, line.Param(1), bySelf);
  }
}

// :alice!al@example.net NICK :alicia
// :op!o@example.net KICK #room gm :bye
// :gm!u@example.net PART #room
void Plugin::OnMembership(std::string_view server, const IrcLine& line) {
  if (line.command == "NICK") {
    return keeper_->NickChanged(line.nick, line.Param(0), line.userHost);
  }
  const std::string own = WeechatClient::OwnNick(server);
  const bool userLeft =
      (line.command == "PART" && SameNickIgnoringAsciiCase(line.nick, own)) ||
      (line.command == "KICK" && SameNickIgnoringAsciiCase(line.Param(1), own));
  if (!userLeft) return;
  if (const PlayedChannel* played = Played(server, line.Param(0))) keeper_->Left(*played);
}

void Plugin::Disconnected(std::string_view server) {
  for (const PlayedChannel& played : channels_) {
    if (EqualIgnoringAsciiCase(played.server, server)) keeper_->Left(played);
  }
}

void Plugin::NoteSetter(std::string_view server, std::string_view channel, std::string_view nick) {
  std::string key = SetterKey(server, channel);
  if (!setters_.contains(key) && setters_.size() >= kMaxRememberedSetters) {
    setters_.erase(setters_.begin());
  }
  setters_[std::move(key)] = std::string(nick);
}

}  // namespace distline::weechat

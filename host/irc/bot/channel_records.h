// The channels the bot serves, one record each, found by the one key the
// server itself compares names by: the name folded under its CASEMAPPING
// (isupport.h). A line from the server names a channel in wire bytes; its
// record is found in constant time however many channels the bot is in,
// and a CASEMAPPING that changes after the channels are known (a 005 late
// in the registration, a reconnect to a server that folds otherwise)
// re-keys every record before the next look-up.
//
//   CASEMAPPING=rfc1459   #Battle[1] and #battle{1} are one channel
//   CASEMAPPING=ascii     they are two
//
// One rule for keys: a channel's name from the server is folded once, here,
// to find its record; past the record every part keys the channel by its
// name as configured (BotChannel::name, UTF-8), which is the store's key,
// the history's and the table's (host/core knows no CASEMAPPING, and the
// console and the WeeChat plugin key their tables the same way).
#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <unordered_map>

#include "host/core/language.h"
#include "host/irc/bot/channel_output.h"
#include "host/irc/wire/backoff.h"
#include "host/irc/wire/isupport.h"

namespace distline::irc {

// Whether the web page may show a channel: its secret (+s) and private
// (+p) modes, as the answer to the bot's MODE query (324) and the changes
// after it tell them.
struct ChannelModes {
  bool secret = false;
  bool isPrivate = false;
  bool known = false;  // the 324 answer came
};

// The publisher's part of a channel's record (topic_publisher.h): the
// channel's TOPIC lines between the round trip and the server's answer.
// What every front end keeps of a channel's table (host/core/table_state.h)
// is not here but in the table, by the channel's name as configured.
struct TopicsUnderway {
  // At most one TOPIC of the channel is in flight: the next one waits here
  // (the newest only) until the server answers the one that left.
  std::optional<std::string> held;
  // A topic somebody set by hand while our TOPIC was in flight: the wire
  // topic and its setter, put back should ours land after it.
  struct HandSet {
    std::string wireTopic;
    std::string setter;         // as the server sent it
    bool movesDropped = false;  // lines of ours still waiting were dropped for it
    std::chrono::steady_clock::time_point since;
  };
  std::optional<HandSet> handSet;
  // A TOPIC the full flood queue could not take, waiting for room; and
  // whether the channel has its place in the publisher's queue of channels
  // waiting for room (a channel takes one place however often it waits).
  std::optional<std::string> waitingForRoom;
  bool inRoomOrder = false;
  // The NOTICE lines that tell whose turn it is in the TOPIC held or
  // waiting for room: they follow that TOPIC into the queue.
  std::vector<std::string> turnNotice;
};

// What the bot keeps of one channel it serves, for as long as it serves it:
// its names and language (ChannelNames), where the bot stands in it, its
// TOPIC lines on their way, and its modes for the web page.
struct BotChannel : ChannelNames {
  bool joined = false;
  bool awaitingTopic = false;     // joined, and no 332 seen yet
  bool invited = false;           // joined on an invitation, for this connection only
  std::size_t othersInNames = 0;  // nicks but ours in the names list, while awaitingTopic
  // The store's line (UTF-8) before the join's topic went in, until the
  // 333 says who set that topic.
  std::optional<std::string> lineBeforeJoin;
  // Joined after being away, found without a topic among others: a MODE
  // query asks when the server made the channel.
  bool awaitingCreation = false;

  // Refused JOINs: the growing wait, and whether a ban was logged (once
  // per connection; a ban is not retried).
  std::optional<Backoff> joinWaits;
  bool banLogged = false;
  // A JOIN waits for its time (a retry after a refusal, a rejoin after a kick).
  bool joinScheduled = false;

  // Kept by the topic publisher; nothing once the connection is gone.
  TopicsUnderway topics;

  // Learnt by the web feed (web_feed.h) after each join; unknown again
  // when the connection is gone.
  ChannelModes modes;

  // The connection is gone: where the bot stood in the channel ends with it.
  void Reset();
};

class ChannelRecords {
 public:
  using List = std::list<BotChannel>;

  // Adds the channel `name` (UTF-8, the store's key), sent to the server as
  // `wire`. Its record stays where it is until it is erased, so a
  // reference to it stays good as long. A second channel that folds to the
  // key of one already served is kept, but a look-up finds the first.
  BotChannel& Add(std::string name, std::string wire, bool invited = false);

  // The channel the server names `wireName`, or nullptr when the bot does
  // not serve it. Re-keys first when the server's CASEMAPPING changed.
  BotChannel* Find(std::string_view wireName, const ServerSupport& support);

  // The channel by its name as the bot keeps it (BotChannel::name), or
  // nullptr.
  BotChannel* FindByName(std::string_view name);
  const BotChannel* FindByName(std::string_view name) const;

  // Every record under `mapping`'s keys; the channels' languages are
  // matched to the settings under it too.
  void Refold(Casemapping mapping);

  // The languages of channels that speak another than the bot's
  // (`[#channel] language = ja`), keyed by the channel as configured; a
  // channel matches its setting as the server would match the two names.
  void SetLanguages(const std::map<std::string, Language>& languages);

  // Drops the channels joined on an invitation (they last one connection).
  void EraseInvited();
  std::size_t InvitedCount() const { return invitedCount_; }

  // Every channel, the configured ones first in their order.
  const List& all() const { return channels_; }
  List& all() { return channels_; }

 private:
  void Index(BotChannel& channel);
  void Reindex();
  void FoldLanguages();
  std::optional<Language> LanguageOf(const BotChannel& channel) const;

  List channels_;
  std::size_t invitedCount_ = 0;
  Casemapping mapping_ = Casemapping::Rfc1459;  // as servers fold until they say otherwise
  std::unordered_map<std::string, BotChannel*> byWire_;  // by the folded wire name
  std::unordered_map<std::string, BotChannel*> byName_;  // by the name as kept
  std::map<std::string, Language> languages_;            // as configured
  std::unordered_map<std::string, Language> foldedLanguages_;  // by the folded name
};

}  // namespace distline::irc

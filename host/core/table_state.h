// What the host knows of each channel's table between two commands, the
// same for every front end.
//
// A bot publishes a new line long before the channel shows it: the TOPIC
// waits in the flood queue, and the server echoes it back later.
// Meanwhile the next command must build on the newest line, not on the one
// the channel still shows, and the echo of an older line must not take the
// store back. So per channel these are kept:
//
//   shown    the last topic the channel was seen to hold
//   newest   the topic the next command builds on: the last one published,
//            or the last one somebody else set; its first word is the map,
//            the rest is the text after the map
//   line     the newest map as the library reads it (CP932, normal form),
//            once asked for, so that a command is checked without reading
//            the store
//   awaited  the lines published and not yet seen come back, oldest first
//
// A topic somebody else sets wins over every awaited line. The console
// plays the server itself: what it publishes is shown at once, and it
// awaits nothing. A channel's history and the labels its players chose
// belong here too, beside its newest line.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace distline {

// How long a host waits for the server to show a topic it sent, counted
// from when the line left its queue (the bot's flood queue, or the IRC
// client's): after that the line counts as lost or refused without a word,
// and the store goes back to the topic the channel shows (Overdue).
inline constexpr std::chrono::seconds kEchoTimeLimit{30};

// What the bot should do with its own topic coming back.
enum class OwnEcho {
  Awaited,    // one we waited for, or an older one: the store already holds newer
  Unawaited,  // nothing of ours was awaited: the channel shows it, store it
};

// One published line on its way to the channel.
struct AwaitedTopic {
  std::string echo;  // the topic as the server will show it back
  std::chrono::steady_clock::time_point since;
  // The player whose command published it and the command, which the
  // channel's history and web page credit once it comes back; "" for a
  // line the host published of its own (a map put back).
  std::string who;
  std::string what;
};

// One channel's table.
struct TableState {
  std::optional<std::string> shown;      // UTF-8; nothing when unknown
  std::optional<std::string> newest;     // UTF-8; nothing when unknown
  std::optional<std::string> lineCp932;  // the map of `newest`; nothing until asked
  std::deque<AwaitedTopic> awaited;
  // Of the lines that went out: how many the server answered so far
  // (echoed, or refused), and up to which one the players were told of a
  // refusal; one notice covers every line sent before it.
  std::size_t topicsSent = 0;
  std::size_t topicsAnswered = 0;
  std::size_t refusalNoticeCovers = 0;

  // `topic` is the newest: its map is read afresh when next asked for.
  void SetNewest(std::string topic) {
    newest = std::move(topic);
    lineCp932.reset();
  }
};

// Every channel is keyed by its name as the host keeps it: as configured
// (UTF-8), the store's key and the history's. The host's core knows no
// server and so no CASEMAPPING; a front end that hears channel names from a
// server folds them once, to find its own record of the channel, and asks
// here by the name that record keeps (host/irc/bot/channel_records.h).
class TableStates {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // How many channels and awaited lines per channel are tracked at most;
  // a bot that serves more channels keeps the store as its only memory of
  // the others.
  static constexpr std::size_t kMaxChannels = 10000;
  static constexpr std::size_t kMaxAwaited = 64;

  // The topic the next command in `channel` builds on; nothing when no
  // topic of it has been seen or published.
  std::optional<std::string> Newest(std::string_view channel) const;

  // The topic `channel` was last seen to hold; nothing when unknown.
  std::optional<std::string> Shown(std::string_view channel) const;

  // The table of `channel`, made when there is room; nothing when the
  // table is full (then the store is the only memory of the channel).
  TableState* Table(std::string_view channel) {
    const auto made = Make(channel);
    return made == channels_.end() ? nullptr : &made->second.state;
  }

  // Whether a published line of `channel` has not come back yet.
  bool Awaits(std::string_view channel) const;

  // `channel` shows `topic`, set by somebody else (or found on joining):
  // it is the newest, and nothing we published is awaited any more.
  void SetByOther(std::string_view channel, std::string_view topic);

  // We published `topic` at `now`; the server will show it back as `echo`
  // (the topic as the bot will receive it). `replacesWaiting` says the
  // line took the place of our previous one before it went out, so that one
  // never comes back. `who` made it with the command `what` (see AwaitedTopic).
  void Published(std::string_view channel, std::string_view topic, std::string_view echo,
                 TimePoint now, bool replacesWaiting, std::string_view who = {},
                 std::string_view what = {});

  // Our own topic `echo` came back; the channel now shows `topic`. This is
  // the one place where an echo is matched with the line it answers: that
  // line is copied to `cameBack` when given (left alone when none matched).
  OwnEcho EchoedBack(std::string_view channel, std::string_view topic, std::string_view echo,
                     AwaitedTopic* cameBack = nullptr);

  // The newest awaited line of `channel` still waits to go out at `now`:
  // its time for coming back starts later.
  void StillWaiting(std::string_view channel, TimePoint now);

  // The channels with a line awaited for longer than `limit` at `now`.
  std::vector<std::string> Overdue(TimePoint now, std::chrono::steady_clock::duration limit) const;

  // Gives up every awaited line of `channel`: the newest topic is again the
  // one the channel shows. Returns that topic ("" when unknown), or nothing
  // when no line was awaited.
  std::optional<std::string> RollBack(std::string_view channel);

  // The connection is gone: nothing published will come back, and nothing
  // sent will be answered.
  void ForgetAwaited();

 private:
  using State = TableState;
  struct Entry {
    State state;
    // The time the oldest awaited line counts from, as `awaiting_` holds
    // it; nothing while no line is awaited.
    std::optional<TimePoint> queuedAt;
  };
  using Entries = std::map<std::string, Entry, std::less<>>;

  Entries::iterator FindEntry(std::string_view channel) { return channels_.find(channel); }
  State* Find(std::string_view channel);
  const State* Find(std::string_view channel) const;
  // The channel's state, made when there is room; nothing when the table is full.
  Entries::iterator Make(std::string_view channel);
  // Puts the channel in its place in `awaiting_` after its awaited lines
  // changed.
  void Requeue(Entries::iterator channel);

  Entries channels_;
  // The channels with a line awaited, by the time their oldest one counts
  // from, so that looking for overdue ones costs the same in 5,000 channels
  // as in 10: a timer queue.
  std::set<std::pair<TimePoint, std::string>> awaiting_;
};

}  // namespace distline

// What the web page shows of each channel's table: a snapshot of its map, who
// changed it last and a short history, and whether it may be shown at
// all. The front ends tell the board what each channel now shows (the
// event of host/core/shown_topic.h), the IRC bot also which channels are
// secret; the web server reads it and is told of each change.
//
// The board belongs to one thread, the one of the event loop that serves
// the pages: front ends that run elsewhere post copies to that loop.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/shown_topic.h"
#include "host/core/topic.h"

namespace distline::web {

// One change of a channel's map.
struct HistoryEntry {
  std::chrono::system_clock::time_point when;
  std::string who;   // the nick that asked for it (UTF-8)
  std::string what;  // the command ("!left,3,Bob"), or "" for a topic set by hand
  std::string line;  // the map after the change (UTF-8)
};

struct TableSnapshot {
  std::string name;  // UTF-8, as the channel is spelled
  std::string key;   // the name folded as the board compares names (NameFold)
  bool hidden = true;  // secret, private, listed in web-hide, or not yet known
  std::string line;  // the map the channel shows (UTF-8); "" for none
  std::string rest;  // the text of the topic after the map (see topic.h)
  std::chrono::system_clock::time_point changedAt{};
  std::string changedBy;
  std::deque<HistoryEntry> history;  // newest last, at most kHistoryKept
  std::uint64_t version = 0;  // grows with every change
};

// How many changes a channel keeps for its page.
inline constexpr std::size_t kHistoryKept = 20;
// How many channels the board keeps (an invited bot joins at most a few
// dozen); the rest are not shown.
inline constexpr std::size_t kChannelsKept = 1000;

class TableBoard {
 public:
  using Listener = std::function<void(const TableSnapshot&)>;
  // The key of a channel name: two names are one channel when their keys
  // are equal. An IRC server tells how it folds names (its CASEMAPPING),
  // and the bot hands the board that fold; until then, and for the
  // console, ASCII letters fold to lower case.
  using NameFold = std::function<std::string(std::string_view name)>;

  // Channels hidden whatever their modes (the web-hide setting).
  explicit TableBoard(std::vector<std::string> alwaysHidden = {}, NameFold fold = {});

  // Names fold by `fold` from now on: every channel is keyed afresh (of two
  // that become one, the first stays), and what is hidden by the web-hide
  // setting is matched again.
  void UseFold(NameFold fold);

  // The channel now shows `shown`: a topic found on joining is drawn (and
  // credited once the server says who set it), any other is a change. A
  // topic the network's encoding could not read changes nothing.
  void Show(const ShownTopic& shown);

  // The channel's topic changed to `topic` (UTF-8), asked for by `who`; an
  // empty `who` is the topic the channel showed when it came to the board,
  // which the history does not list. The change is credited to the newest
  // entry of the history when that entry made the map shown: a map the bot
  // put back (after a server restart, `who` its own nick) is no change.
  void Changed(std::string_view channel, const Topic& topic, std::string_view who,
               std::string_view what, std::chrono::system_clock::time_point when);
  // Who set the map the channel showed when it came to the board, and
  // when; nothing when the history's newest entry made that map.
  void Credit(std::string_view channel, std::string_view who,
              std::chrono::system_clock::time_point when);
  // Whether the channel is secret or private (or its modes are not known).
  void SetSecret(std::string_view channel, bool secret);
  // The channel is no longer ours (left, kicked): it is not shown.
  void Forget(std::string_view channel);

  // A channel that may be shown, by its name (folded, see NameFold);
  // nullptr for one that is hidden or unknown.
  const TableSnapshot* Visible(std::string_view channel) const;
  // Every channel that may be shown and has a map, by name.
  std::vector<const TableSnapshot*> VisibleWithMap() const;

  // Where the page's history comes from, for a front end that keeps one:
  // the bot's history book, which !history reads too, so the page lists
  // the same changes, credited to the players who made them, after a
  // restart as well. It is asked for a channel's changes (oldest first)
  // each time the channel shows a topic. Without it the board lists the
  // changes it is shown.
  using HistorySource = std::function<std::deque<HistoryEntry>(std::string_view channel)>;
  void ReadHistoryFrom(HistorySource source) { historySource_ = std::move(source); }

  // `listener` hears of every change of a channel that may be shown
  // (including one becoming hidden, which it hears as hidden).
  void Listen(Listener listener) { listener_ = std::move(listener); }

 private:
  struct Entry {
    TableSnapshot snapshot;
    bool secret = true;  // until the channel's modes say otherwise
  };
  Entry* Find(std::string_view channel, bool create);
  void Update(Entry& entry, bool wasShown);
  bool AlwaysHidden(std::string_view channel) const;
  void RecordChange(TableSnapshot& snapshot, std::string_view who, std::string_view what,
                    std::chrono::system_clock::time_point when);

  NameFold fold_;
  std::map<std::string, Entry, std::less<>> channels_;  // by folded name
  std::vector<std::string> alwaysHiddenNames_;          // as configured
  std::vector<std::string> alwaysHidden_;               // folded
  Listener listener_;
  HistorySource historySource_;
};

}  // namespace distline::web

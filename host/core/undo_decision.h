// What !undo does on a channel, decided from its history alone: which map
// comes back, the entry that records the undo, or why it may not run.
//
// An undo takes back the newest entry of the channel: it brings back the
// map before that change and is itself recorded as an entry, so an undo
// right after an undo takes that one back again (a redo). Only the player
// who made the change may take it back, or a channel operator (a front end
// where everyone plays at one keyboard lets anyone). The player is the
// person, not the nick (player_identity.h): somebody who took the nick
// since may not; the same person under a new nick may.
//
// Example, with the entries  Ann !set,A-5m-B  ("" -> A-5m-B)
//                            Bob !left,3,B    (A-5m-B -> A-2m-B):
//   DecideUndo(Bob)  -> Undo: A-5m-B comes back, recorded as
//                       Bob !undo (A-2m-B -> A-5m-B)
//   then DecideUndo(Bob) -> Undo: A-2m-B comes back (the redo)
//   DecideUndo(Eve)  -> Refused, NotYours, author "Bob"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/channel_history.h"

namespace distline {

struct UndoDecision {
  enum class Refusal {
    None,
    NothingToUndo,    // the channel has no recorded change
    MapChangedSince,  // the map shown is not the one the newest change made
                      // (changed where the host could not see it), so the
                      // map before that change is no longer the one before
    NoEarlierMap,     // the change made the first map; undoing it would
                      // leave the channel without one
    NotYours,         // `author` made the change, and the asker is no operator
  };
  Refusal refusal = Refusal::None;
  std::string author;        // NotYours: the nick that made the change
  HistoryEntry undone;       // the entry taken back (when not refused)
  std::string restoreCp932;  // the map to publish
  // The change was a topic set by hand that pushed the map out: the map
  // goes back in front of that topic (see TopicWithMapInFront), not in
  // place of a map in it.
  bool inFrontOfTopic = false;
  HistoryEntry record;       // the entry to record once the map is published
};

struct UndoRequest {
  std::string_view nick;     // UTF-8, who asks
  std::string_view identity; // theirs (player_identity.h), "" when not known
  std::string_view command;  // UTF-8, as typed: "!undo"
  std::int64_t now = 0;      // seconds since 1970-01-01T00:00:00Z
  bool mayUndoAnything = false;  // a channel operator, or the console
  // The map the channel holds now, CP932, "" when its topic holds none.
  std::string_view currentMapCp932;
};

// `history` may be null (a channel with nothing recorded).
UndoDecision DecideUndo(const ChannelHistory* history, const UndoRequest& request,
                        const SameNick& same = SameNickIgnoringAsciiCase);

// The topic that puts `map` back in front of a topic set by hand: the two
// joined with " | "; the map alone when the topic is blank.
// Example: TopicWithMapInFront("A-5m-B", "Break, back in 10 minutes")
//          -> "A-5m-B | Break, back in 10 minutes"
std::string TopicWithMapInFront(std::string_view map, std::string_view topic);

}  // namespace distline

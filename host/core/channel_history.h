// What the host remembers of each channel beyond its current map: the last
// changes of the map (who, when, with which command, the map before and
// after) for !undo and !history, and the labels players chose with !iam.
// Both belong to the person who made them, known by nick and identity
// (see player_identity.h): a change keeps the nick it was made under for
// good, a chosen label shows the nick its player goes by now.
//
// Everything here is fed from outside (nicks, commands, channel names,
// maps), so everything has a bound: entries per channel, labels per
// channel, channels, the length of each field, and the bytes of the whole,
// which is what keeps the history file within the size its reader accepts.
// A change the history cannot keep whole (a nick or a map over its bound)
// clears that channel's entries instead of leaving a gap: an undo must never
// bring back a map that was not the one before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/player_identity.h"

namespace distline {

inline constexpr std::size_t kHistoryDepth = 20;            // entries per channel
inline constexpr std::size_t kMaxHistoryChannels = 2000;
inline constexpr std::size_t kMaxChosenLabels = 200;        // per channel
inline constexpr std::size_t kMaxHistoryChannelBytes = 200;
inline constexpr std::size_t kMaxHistoryNickBytes = 64;
// "user@host account": a user name, a host name of up to 255 bytes, an
// account.
inline constexpr std::size_t kMaxHistoryIdentityBytes = 400;
inline constexpr std::size_t kMaxChosenLabelBytes = 100;
// A command is shown, never run again, so a longer one is kept cut.
inline constexpr std::size_t kMaxHistoryCommandBytes = 400;
// Maps in CP932. A map on IRC travels in a topic of at most a few hundred
// bytes, so a longer one only comes from the console.
inline constexpr std::size_t kMaxHistoryMapBytes = 1024;
// Turn orders in UTF-8: the labels of such a map, a blank between each.
inline constexpr std::size_t kMaxHistoryOrderBytes = 2048;
// The largest history file that is read, and so the most the book holds:
// the book's Cost() and the header never pass this.
inline constexpr std::size_t kMaxHistoryFileBytes = 16 * 1024 * 1024;

// One change of a channel's map.
struct HistoryEntry {
  enum class Kind {
    Command,  // a command of the host changed the map
    Undo,     // !undo brought back the map before the previous entry
    Topic,    // somebody set the topic by hand; `after` is the map it holds,
              // "" when the topic holds none and the map was lost. Only a
              // topic that took a map away or replaced it is a change of the
              // map; one without a map over one without a map is none.
  };
  Kind kind = Kind::Command;
  std::int64_t time = 0;  // seconds since 1970-01-01T00:00:00Z
  std::string nick;       // UTF-8: the nick that made the change, as it was
                          // then; never rewritten
  std::string command;    // UTF-8: the message as typed ("!left,3,Bob"), or
                          // for Topic the topic that was set
  std::string before;     // CP932: the map before, "" for none
  std::string after;      // CP932: the map after, "" for none
  // UTF-8: the turn order before and after in full ("R2 Orc >Bob Ann",
  // see OrderText in topic.h), "" for none; the same when the change left
  // the order alone.
  std::string orderBefore = {};
  std::string orderAfter = {};
  // Who made the change beyond the nick ("" when not known): the one who
  // may take it back.
  std::string identity = {};
  bool operator==(const HistoryEntry&) const = default;
};

// A player's !iam: the label the player `identity` plays in one channel.
struct ChosenLabel {
  // UTF-8: the nick the player goes by now, for the notices that name
  // them; "" while the player is away from the channel (a label without an
  // identity is the nick's and leaves with it).
  std::string nick;
  std::string label;  // UTF-8
  std::string identity = {};  // "" when not known: the label is the nick's
  bool operator==(const ChosenLabel&) const = default;
};

struct ChannelHistory {
  std::deque<HistoryEntry> entries;  // oldest first, at most kHistoryDepth
  std::vector<ChosenLabel> labels;   // least recently chosen first
};

// Why a change or a label was not kept as given.
enum class HistoryRefusal {
  ChannelNameTooLong,
  NickTooLong,     // or its identity
  MapTooLong,      // the channel's earlier entries were cleared
  LabelTooLong,
  LabelEmpty,
  TooManyLabels,   // only when the byte bound leaves no room
};

// The histories of every channel, keyed by the channel's name as the store
// keys its line.
class HistoryBook {
 public:
  using Channels = std::map<std::string, ChannelHistory, std::less<>>;

  // Adds `entry` as the channel's newest, dropping its oldest beyond
  // kHistoryDepth, and the oldest entries of the book (or a least recently
  // changed channel) beyond the other bounds. A command longer than its
  // bound is kept cut at a character boundary.
  std::optional<HistoryRefusal> Record(std::string_view channel, HistoryEntry entry);

  // Records that `who` plays `label` in `channel`, replacing what the same
  // person chose there before.
  std::optional<HistoryRefusal> ChooseLabel(std::string_view channel, const Person& who,
                                            std::string_view label,
                                            const SameNick& same = SameNickIgnoringAsciiCase);
  // The label `who` chose in `channel`, if any.
  std::optional<std::string> LabelOf(std::string_view channel, const Person& who,
                                     const SameNick& same = SameNickIgnoringAsciiCase) const;
  void ForgetLabel(std::string_view channel, const Person& who,
                   const SameNick& same = SameNickIgnoringAsciiCase);

  // The comings and goings of players, which only the labels' nicks follow:
  // the changes keep the nick they were made under, and the right to take
  // them back stays with the identity that made them. Each returns whether
  // anything changed: most concern nobody in the book.
  //
  // A nick change by the connection `identity` (seen once per server): its
  // labels, in every channel, show `to`. A label of somebody else that
  // still showed `to` shows no nick, since `to` is no longer theirs. A
  // label without an identity is the nick's and follows it (replacing one
  // `to` had).
  bool RenameNick(std::string_view from, std::string_view to, std::string_view identity,
                  const SameNick& same = SameNickIgnoringAsciiCase);
  // `who` speaks in or joins `channel`: the labels of that identity there
  // show `who.nick`, and a label of anybody else that showed that nick
  // shows none.
  bool PlayerSeen(std::string_view channel, const Person& who,
                  const SameNick& same = SameNickIgnoringAsciiCase);
  // `nick` left `channel` (PART or KICK), or every channel ("", QUIT): the
  // nick gives nobody anything from now on. The labels with an identity
  // stay their player's, showing no nick until the player is seen again;
  // a label without one, which only the nick tells, is dropped.
  bool PlayerLeft(std::string_view channel, std::string_view nick,
                  const SameNick& same = SameNickIgnoringAsciiCase);

  // Takes back the channel's newest entry equal to `entry`: a change the
  // channel never came to show (its TOPIC refused, lost, or dropped for a
  // topic set by hand). Returns whether there was one.
  bool Withdraw(std::string_view channel, const HistoryEntry& entry);
  // Drops the channel's entries and labels.
  void Forget(std::string_view channel);
  // The channels whose oldest entries, or whole history, the bounds of the
  // book took since the last call (a change can touch more than its
  // channel); nothing when more than kMaxHistoryChannels were, too many to
  // name. Emptied by the call.
  std::optional<std::set<std::string, std::less<>>> TakeEvicted();

  const ChannelHistory* Find(std::string_view channel) const;
  const Channels& channels() const { return channels_; }
  // The bytes the book takes in the history file, at most, without the
  // file's header; never more than kHistoryBudget.
  std::size_t Cost() const { return cost_; }

 private:
  ChannelHistory* Open(std::string_view channel);
  // Has `chosen` show `nick`; returns whether that changed it.
  bool ShowNick(ChosenLabel& chosen, std::string_view nick);
  // Drops the oldest entries of the book, then whole channels but `keep`,
  // until the book is within kHistoryBudget.
  void KeepWithinBudget(std::string_view keep);
  void DropOldestEntry();
  void DropChannel(Channels::iterator channel);
  void DropLeastRecentChannelBut(std::string_view keep);

  Channels channels_;
  std::size_t cost_ = 0;
  // Taken from since the last TakeEvicted: these channels, or (evictedMore_)
  // more than kMaxHistoryChannels.
  std::set<std::string, std::less<>> evicted_;
  bool evictedMore_ = false;
  void NoteEvicted(const std::string& channel);
};

// What a piece of the book takes in the history file at most: every byte
// of a field may become four ("\xHH"), plus the record's fixed part.
std::size_t CostOf(const HistoryEntry& entry);
std::size_t CostOf(const ChosenLabel& label);
std::size_t ChannelCost(std::string_view channel);
// What the file's header lines take at most, and so what is left for the
// book in a file of kMaxHistoryFileBytes.
inline constexpr std::size_t kHistoryHeaderCost = 1024;
inline constexpr std::size_t kHistoryBudget = kMaxHistoryFileBytes - kHistoryHeaderCost;

// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes);

}  // namespace distline

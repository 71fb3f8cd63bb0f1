// What the host remembers of each channel beyond its current map: the last
// changes of the map (who, when, with which command, the map before and
// after) for !undo and !history, and the labels players chose with !iam.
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

namespace distline {

inline constexpr std::size_t kHistoryDepth = 20;            // entries per channel
inline constexpr std::size_t kMaxHistoryChannels = 2000;
inline constexpr std::size_t kMaxChosenLabels = 200;        // per channel
inline constexpr std::size_t kMaxHistoryChannelBytes = 200;
inline constexpr std::size_t kMaxHistoryNickBytes = 64;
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
  std::string nick;       // UTF-8: who made the change
  std::string command;    // UTF-8: the message as typed ("!left,3,Bob"), or
                          // for Topic the topic that was set
  std::string before;     // CP932: the map before, "" for none
  std::string after;      // CP932: the map after, "" for none
  // UTF-8: the turn order before and after in full ("R2 Orc >Bob Ann",
  // see OrderText in topic.h), "" for none; the same when the change left
  // the order alone.
  std::string orderBefore = {};
  std::string orderAfter = {};
  bool operator==(const HistoryEntry&) const = default;
};

// A player's !iam: the label `nick` plays in one channel.
struct ChosenLabel {
  std::string nick;   // UTF-8
  std::string label;  // UTF-8
  bool operator==(const ChosenLabel&) const = default;
};

struct ChannelHistory {
  std::deque<HistoryEntry> entries;  // oldest first, at most kHistoryDepth
  std::vector<ChosenLabel> labels;   // least recently chosen first
};

// Whether two nicks name the same user. IRC servers compare nicks without
// regard to case under their CASEMAPPING; the bot passes its own rule.
using SameNick = std::function<bool(std::string_view, std::string_view)>;

// Compares A-Z as a-z, the part every CASEMAPPING shares.
bool SameNickIgnoringAsciiCase(std::string_view a, std::string_view b);

// Why a change or a label was not kept as given.
enum class HistoryRefusal {
  ChannelNameTooLong,
  NickTooLong,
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

  // Records that `nick` plays `label` in `channel`, replacing what the nick
  // chose there before.
  std::optional<HistoryRefusal> ChooseLabel(std::string_view channel, std::string_view nick,
                                            std::string_view label,
                                            const SameNick& same = SameNickIgnoringAsciiCase);
  // The label `nick` chose in `channel`, if any.
  std::optional<std::string> LabelOf(std::string_view channel, std::string_view nick,
                                     const SameNick& same = SameNickIgnoringAsciiCase) const;
  void ForgetLabel(std::string_view channel, std::string_view nick,
                   const SameNick& same = SameNickIgnoringAsciiCase);
  // A nick change (seen once per server): every label `from` chose, in
  // every channel, now belongs to `to`, and so do the changes `from` made
  // (an undo stays the author's to make). A choice `to` had made before is
  // replaced, since the user now known as `to` is the one who chose.
  // Returns whether anything changed: most nick changes on a server
  // concern nobody in the book.
  bool RenameNick(std::string_view from, std::string_view to,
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

/*
 * Keeps, per channel, the undo entries and the labels players chose, with cost_ as a running
 * estimate of the bytes they take on disk. Every insertion and removal adjusts cost_ by the same
 * CostOf or ChannelCost, so it stays the sum over all channels, entries and labels. Record and
 * ChooseLabel refuse over-long fields; Record then trims to kHistoryDepth and KeepWithinBudget
 * drops the oldest entries across channels, then whole least recent channels. Nick changes,
 * sightings and departures rewrite or drop labels. Channels dropped for space are gathered for
 * TakeEvicted.
 */
#include "host/core/channel_history.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace distline {
namespace {

// The fixed part of a record: its tag, the tabs, the time and the line end.
constexpr std::size_t kRecordCost = 48;
// Every byte of a field may be written as "\xHH".
constexpr std::size_t kEscapedByte = 4;

// A channel without entries counts as older than any with entries, so label-only channels are the
// first dropped as least recent.
std::int64_t NewestTime(const ChannelHistory& history) {
  return history.entries.empty() ? std::numeric_limits<std::int64_t>::min()
                                 : history.entries.back().time;
}

}  // namespace

// Every field byte is counted as escaped, so the cost is an upper bound; nick "Bob" and command
// "!left,5" with other fields empty cost 48 + 4 * 10 = 88.
std::size_t CostOf(const HistoryEntry& entry) {
  return kRecordCost + kEscapedByte * (entry.nick.size() + entry.command.size() +
                                       entry.before.size() + entry.after.size() +
                                       entry.orderBefore.size() + entry.orderAfter.size() +
                                       entry.identity.size());
}

std::size_t CostOf(const ChosenLabel& label) {
  return kRecordCost +
         kEscapedByte * (label.nick.size() + label.label.size() + label.identity.size());
}

std::size_t ChannelCost(std::string_view channel) {
  return kRecordCost + kEscapedByte * channel.size();
}

// Cuts at a character boundary: "aé" is 61 C3 A9, and with bytes 2 the byte at 2 is a
// continuation, so the cut backs off to 1 and gives "a".
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Back off over continuation bytes (10xxxxxx) to the start of a character.
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

std::optional<HistoryRefusal> HistoryBook::Record(std::string_view channel, HistoryEntry entry) {
  // Refused before anything changes, unlike the field checks below.
  if (channel.size() > kMaxHistoryChannelBytes) return HistoryRefusal::ChannelNameTooLong;
  std::optional<HistoryRefusal> refusal;
  if (entry.nick.size() > kMaxHistoryNickBytes ||
      entry.identity.size() > kMaxHistoryIdentityBytes) {
    refusal = HistoryRefusal::NickTooLong;
  }
  if (entry.before.size() > kMaxHistoryMapBytes || entry.after.size() > kMaxHistoryMapBytes ||
      entry.orderBefore.size() > kMaxHistoryOrderBytes ||
      entry.orderAfter.size() > kMaxHistoryOrderBytes) {
    refusal = HistoryRefusal::MapTooLong;
  }
  // When both checks fail, MapTooLong is the refusal returned.
  if (refusal) {
    // Keeping the entries before a change that is not kept would let an
    // undo bring back a map that was not the one before.
    if (const auto found = channels_.find(channel); found != channels_.end()) {
      // The entries go but the labels and the channel itself stay, with their costs.
      for (const auto& old : found->second.entries) cost_ -= CostOf(old);
      found->second.entries.clear();
    }
    return refusal;
  }
  // An over-long command is shortened instead of refused.
  entry.command = std::string(CutAtCharacter(entry.command, kMaxHistoryCommandBytes));
  // Open may drop another channel to make room when the channel count is at its limit.
  ChannelHistory* history = Open(channel);
  cost_ += CostOf(entry);
  history->entries.push_back(std::move(entry));
  if (history->entries.size() > kHistoryDepth) {
    cost_ -= CostOf(history->entries.front());
    history->entries.pop_front();
  }
  // This channel is spared from being dropped whole, but its own oldest entries may still go.
  KeepWithinBudget(channel);
  return std::nullopt;
}

// Searches from the back, so the newest equal entry is removed; false when the channel or entry is
// absent.
bool HistoryBook::Withdraw(std::string_view channel, const HistoryEntry& entry) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return false;
  auto& entries = found->second.entries;
  const auto newest = std::find(entries.rbegin(), entries.rend(), entry);
  if (newest == entries.rend()) return false;
  cost_ -= CostOf(*newest);
  // std::next(...).base() turns the reverse iterator into a forward one at the same element.
  entries.erase(std::next(newest).base());
  return true;
}

std::optional<HistoryRefusal> HistoryBook::ChooseLabel(std::string_view channel,
                                                       const Person& who,
                                                       std::string_view label,
                                                       const SameNick& same) {
  if (channel.size() > kMaxHistoryChannelBytes) return HistoryRefusal::ChannelNameTooLong;
  if (who.nick.size() > kMaxHistoryNickBytes || who.identity.size() > kMaxHistoryIdentityBytes) {
    return HistoryRefusal::NickTooLong;
  }
  if (label.empty()) return HistoryRefusal::LabelEmpty;
  if (label.size() > kMaxChosenLabelBytes) return HistoryRefusal::LabelTooLong;
  // The old label is removed before the budget test, so a TooManyLabels refusal also leaves the
  // person without their previous label.
  ForgetLabel(channel, who, same);
  const ChosenLabel chosen{std::string(who.nick), std::string(label), std::string(who.identity)};
  const bool isNew = channels_.find(channel) == channels_.end();
  // A new channel's own record is counted here because Open will add it.
  const std::size_t added = CostOf(chosen) + (isNew ? ChannelCost(channel) : 0);
  // A label is refused at the budget instead of making room as Record does.
  if (cost_ + added > kHistoryBudget) return HistoryRefusal::TooManyLabels;
  ChannelHistory* history = Open(channel);
  // Labels are appended in order of choice, so the front is the oldest.
  if (history->labels.size() >= kMaxChosenLabels) {
    cost_ -= CostOf(history->labels.front());
    history->labels.erase(history->labels.begin());
  }
  cost_ += CostOf(chosen);
  history->labels.push_back(chosen);
  return std::nullopt;
}

std::optional<std::string> HistoryBook::LabelOf(std::string_view channel, const Person& who,
                                                const SameNick& same) const {
  const ChannelHistory* history = Find(channel);
  if (history == nullptr) return std::nullopt;
  // The first matching label in order of choice is returned.
  for (const auto& chosen : history->labels) {
    if (SamePerson({chosen.nick, chosen.identity}, who, same)) return chosen.label;
  }
  return std::nullopt;
}

void HistoryBook::ForgetLabel(std::string_view channel, const Person& who,
                              const SameNick& same) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return;
  std::erase_if(found->second.labels, [&](const ChosenLabel& chosen) {
    if (!SamePerson({chosen.nick, chosen.identity}, who, same)) return false;
    cost_ -= CostOf(chosen);
    return true;
  });
}

// The cost is taken off and put back around the change, since it depends on the nick's length;
// returns whether the nick changed.
bool HistoryBook::ShowNick(ChosenLabel& chosen, std::string_view nick) {
  if (chosen.nick == nick) return false;
  cost_ -= CostOf(chosen);
  chosen.nick = std::string(nick);
  cost_ += CostOf(chosen);
  return true;
}

bool HistoryBook::RenameNick(std::string_view from, std::string_view to,
                             std::string_view identity, const SameNick& same) {
  // A nick that is empty or longer than the limit cannot be stored, so labels of `from` are
  // dropped or blanked instead.
  const bool keepable = to.size() <= kMaxHistoryNickBytes && !to.empty();
  bool changed = false;
  for (auto& [channel, history] : channels_) {
    const std::size_t labels = history.labels.size();
    // A label that is only the nick's: the one `to` had goes, since the
    // user now known as `to` is the one who chose; `from`'s follows.
    std::erase_if(history.labels, [&](const ChosenLabel& chosen) {
      // Only nick-bound labels (no identity) are dropped: `to`'s own when the nicks differ under
      // `same`, and `from`'s when `to` cannot be kept.
      const bool drop = chosen.identity.empty() &&
                        ((!same(from, to) && same(chosen.nick, to)) ||
                         (!keepable && same(chosen.nick, from)));
      if (drop) cost_ -= CostOf(chosen);
      return drop;
    });
    changed = changed || history.labels.size() != labels;
    for (auto& chosen : history.labels) {
      if (same(chosen.nick, from)) {
        // A label that showed `from` for somebody else showed a nick its
        // player no longer had.
        const bool mine = chosen.identity.empty() || identity.empty() ||
                          SameIdentity(chosen.identity, identity);
        // ShowNick is called before `|| changed`, so the call is not skipped once something has
        // changed; "" blanks the shown nick.
        changed = ShowNick(chosen, mine && keepable ? to : "") || changed;
      } else if (!chosen.identity.empty() && same(chosen.nick, to)) {
        changed = ShowNick(chosen, "") || changed;
      }
    }
  }
  // Every channel may have changed, so none is kept by name while the budget is restored.
  KeepWithinBudget("");
  return changed;
}

// Labels with an identity follow that identity to its current nick; identity-bound labels of
// others showing that nick are blanked. Does nothing without both an identity and a nick.
bool HistoryBook::PlayerSeen(std::string_view channel, const Person& who, const SameNick& same) {
  const auto found = channels_.find(channel);
  if (found == channels_.end() || who.identity.empty() || who.nick.empty()) return false;
  const bool keepable = who.nick.size() <= kMaxHistoryNickBytes;
  bool changed = false;
  for (auto& chosen : found->second.labels) {
    if (chosen.identity.empty()) continue;
    if (SameIdentity(chosen.identity, who.identity)) {
      changed = ShowNick(chosen, keepable ? who.nick : "") || changed;
    } else if (same(chosen.nick, who.nick)) {
      changed = ShowNick(chosen, "") || changed;
    }
  }
  KeepWithinBudget("");
  return changed;
}

// An empty `channel` means every channel. Nick-bound labels of `nick` go; identity-bound ones stay
// with their shown nick blanked. Costs only fall, so no budget check follows.
bool HistoryBook::PlayerLeft(std::string_view channel, std::string_view nick,
                             const SameNick& same) {
  if (nick.empty()) return false;
  bool changed = false;
  for (auto& [name, history] : channels_) {
    if (!channel.empty() && name != channel) continue;
    const std::size_t labels = history.labels.size();
    std::erase_if(history.labels, [&](const ChosenLabel& chosen) {
      const bool drop = chosen.identity.empty() && same(chosen.nick, nick);
      if (drop) cost_ -= CostOf(chosen);
      return drop;
    });
    changed = changed || history.labels.size() != labels;
    for (auto& chosen : history.labels) {
      if (same(chosen.nick, nick)) changed = ShowNick(chosen, "") || changed;
    }
  }
  return changed;
}

const ChannelHistory* HistoryBook::Find(std::string_view channel) const {
  const auto found = channels_.find(channel);
  return found == channels_.end() ? nullptr : &found->second;
}

void HistoryBook::Forget(std::string_view channel) {
  if (const auto found = channels_.find(channel); found != channels_.end()) DropChannel(found);
}

ChannelHistory* HistoryBook::Open(std::string_view channel) {
  if (const auto found = channels_.find(channel); found != channels_.end()) {
    return &found->second;
  }
  if (channels_.size() >= kMaxHistoryChannels) DropLeastRecentChannelBut(channel);
  cost_ += ChannelCost(channel);
  return &channels_.emplace(std::string(channel), ChannelHistory{}).first->second;
}

void HistoryBook::KeepWithinBudget(std::string_view keep) {
  // Each pass drops the oldest entry across channels, or, when there are none, a whole channel
  // other than `keep`; it stops when neither lowers the cost, so the cost can stay over budget
  // with only `keep` left.
  while (cost_ > kHistoryBudget) {
    const std::size_t before = cost_;
    DropOldestEntry();
    if (cost_ == before) DropLeastRecentChannelBut(keep);
    if (cost_ == before) break;
  }
}

void HistoryBook::DropOldestEntry() {
  auto oldest = channels_.end();
  for (auto it = channels_.begin(); it != channels_.end(); ++it) {
    if (it->second.entries.empty()) continue;
    // Entries are appended at the back, so each front is that channel's oldest; on equal times the
    // first in map order is chosen.
    if (oldest == channels_.end() ||
        it->second.entries.front().time < oldest->second.entries.front().time) {
      oldest = it;
    }
  }
  if (oldest == channels_.end()) return;
  NoteEvicted(oldest->first);
  cost_ -= CostOf(oldest->second.entries.front());
  oldest->second.entries.pop_front();
}

void HistoryBook::DropChannel(Channels::iterator channel) {
  cost_ -= ChannelCost(channel->first);
  for (const auto& entry : channel->second.entries) cost_ -= CostOf(entry);
  for (const auto& chosen : channel->second.labels) cost_ -= CostOf(chosen);
  channels_.erase(channel);
}

void HistoryBook::DropLeastRecentChannelBut(std::string_view keep) {
  auto least = channels_.end();
  for (auto it = channels_.begin(); it != channels_.end(); ++it) {
    // `keep` is skipped, so a book holding only that channel drops nothing.
    if (it->first == keep) continue;
    if (least == channels_.end() || NewestTime(it->second) < NewestTime(least->second)) {
      least = it;
    }
  }
  if (least == channels_.end()) return;
  NoteEvicted(least->first);
  DropChannel(least);
}

void HistoryBook::NoteEvicted(const std::string& channel) {
  // Once more channels have been dropped than can be named, the names are cleared and further ones
  // ignored until TakeEvicted.
  if (evictedMore_) return;
  evicted_.insert(channel);
  if (evicted_.size() > kMaxHistoryChannels) {
    evictedMore_ = true;
    evicted_.clear();
  }
}

std::optional<std::set<std::string, std::less<>>> HistoryBook::TakeEvicted() {
  // nullopt means too many channels were dropped to list; either way both the flag and the set
  // start empty again.
  if (std::exchange(evictedMore_, false)) return std::nullopt;
  return std::exchange(evicted_, {});
}

}  // namespace distline

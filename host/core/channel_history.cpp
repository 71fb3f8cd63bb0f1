#include "host/core/channel_history.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "host/core/ascii.h"

namespace distline {
namespace {

// The fixed part of a record: its tag, the tabs, the time and the line end.
constexpr std::size_t kRecordCost = 48;
// Every byte of a field may be written as "\xHH".
constexpr std::size_t kEscapedByte = 4;

std::int64_t NewestTime(const ChannelHistory& history) {
  return history.entries.empty() ? std::numeric_limits<std::int64_t>::min()
                                 : history.entries.back().time;
}

}  // namespace

bool SameNickIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return EqualIgnoringAsciiCase(a, b);
}

std::size_t CostOf(const HistoryEntry& entry) {
  return kRecordCost + kEscapedByte * (entry.nick.size() + entry.command.size() +
                                       entry.before.size() + entry.after.size() +
                                       entry.orderBefore.size() + entry.orderAfter.size());
}

std::size_t CostOf(const ChosenLabel& label) {
  return kRecordCost + kEscapedByte * (label.nick.size() + label.label.size());
}

std::size_t ChannelCost(std::string_view channel) {
  return kRecordCost + kEscapedByte * channel.size();
}

std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Back off over continuation bytes (10xxxxxx) to the start of a character.
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

std::optional<HistoryRefusal> HistoryBook::Record(std::string_view channel, HistoryEntry entry) {
  if (channel.size() > kMaxHistoryChannelBytes) return HistoryRefusal::ChannelNameTooLong;
  std::optional<HistoryRefusal> refusal;
  if (entry.nick.size() > kMaxHistoryNickBytes) refusal = HistoryRefusal::NickTooLong;
  if (entry.before.size() > kMaxHistoryMapBytes || entry.after.size() > kMaxHistoryMapBytes ||
      entry.orderBefore.size() > kMaxHistoryOrderBytes ||
      entry.orderAfter.size() > kMaxHistoryOrderBytes) {
    refusal = HistoryRefusal::MapTooLong;
  }
  if (refusal) {
    // Keeping the entries before a change that is not kept would let an
    // undo bring back a map that was not the one before.
    if (const auto found = channels_.find(channel); found != channels_.end()) {
      for (const auto& old : found->second.entries) cost_ -= CostOf(old);
      found->second.entries.clear();
    }
    return refusal;
  }
  entry.command = std::string(CutAtCharacter(entry.command, kMaxHistoryCommandBytes));
  ChannelHistory* history = Open(channel);
  cost_ += CostOf(entry);
  history->entries.push_back(std::move(entry));
  if (history->entries.size() > kHistoryDepth) {
    cost_ -= CostOf(history->entries.front());
    history->entries.pop_front();
  }
  KeepWithinBudget(channel);
  return std::nullopt;
}

bool HistoryBook::Withdraw(std::string_view channel, const HistoryEntry& entry) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return false;
  auto& entries = found->second.entries;
  const auto newest = std::find(entries.rbegin(), entries.rend(), entry);
  if (newest == entries.rend()) return false;
  cost_ -= CostOf(*newest);
  entries.erase(std::next(newest).base());
  return true;
}

std::optional<HistoryRefusal> HistoryBook::ChooseLabel(std::string_view channel,
                                                       std::string_view nick,
                                                       std::string_view label,
                                                       const SameNick& same) {
  if (channel.size() > kMaxHistoryChannelBytes) return HistoryRefusal::ChannelNameTooLong;
  if (nick.size() > kMaxHistoryNickBytes) return HistoryRefusal::NickTooLong;
  if (label.empty()) return HistoryRefusal::LabelEmpty;
  if (label.size() > kMaxChosenLabelBytes) return HistoryRefusal::LabelTooLong;
  ForgetLabel(channel, nick, same);
  const ChosenLabel chosen{std::string(nick), std::string(label)};
  const bool isNew = channels_.find(channel) == channels_.end();
  const std::size_t added = CostOf(chosen) + (isNew ? ChannelCost(channel) : 0);
  if (cost_ + added > kHistoryBudget) return HistoryRefusal::TooManyLabels;
  ChannelHistory* history = Open(channel);
  if (history->labels.size() >= kMaxChosenLabels) {
    cost_ -= CostOf(history->labels.front());
    history->labels.erase(history->labels.begin());
  }
  cost_ += CostOf(chosen);
  history->labels.push_back(chosen);
  return std::nullopt;
}

std::optional<std::string> HistoryBook::LabelOf(std::string_view channel, std::string_view nick,
                                                const SameNick& same) const {
  const ChannelHistory* history = Find(channel);
  if (history == nullptr) return std::nullopt;
  for (const auto& chosen : history->labels) {
    if (same(chosen.nick, nick)) return chosen.label;
  }
  return std::nullopt;
}

void HistoryBook::ForgetLabel(std::string_view channel, std::string_view nick,
                              const SameNick& same) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) return;
  std::erase_if(found->second.labels, [&](const ChosenLabel& chosen) {
    if (!same(chosen.nick, nick)) return false;
    cost_ -= CostOf(chosen);
    return true;
  });
}

bool HistoryBook::RenameNick(std::string_view from, std::string_view to, const SameNick& same) {
  const bool keepable = to.size() <= kMaxHistoryNickBytes && !to.empty();
  bool changed = false;
  for (auto& [channel, history] : channels_) {
    const std::size_t labels = history.labels.size();
    if (!same(from, to)) ForgetLabel(channel, to, same);
    for (auto& chosen : history.labels) {
      if (!same(chosen.nick, from) || !keepable) continue;
      cost_ -= CostOf(chosen);
      chosen.nick = std::string(to);
      cost_ += CostOf(chosen);
      changed = true;
    }
    if (!keepable) ForgetLabel(channel, from, same);
    if (history.labels.size() != labels) changed = true;
    // The author of a change stays its author under a new nick, so an
    // undo stays theirs to make.
    for (auto& entry : history.entries) {
      if (!same(entry.nick, from) || !keepable) continue;
      cost_ -= CostOf(entry);
      entry.nick = std::string(to);
      cost_ += CostOf(entry);
      changed = true;
    }
  }
  KeepWithinBudget("");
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
  if (evictedMore_) return;
  evicted_.insert(channel);
  if (evicted_.size() > kMaxHistoryChannels) {
    evictedMore_ = true;
    evicted_.clear();
  }
}

std::optional<std::set<std::string, std::less<>>> HistoryBook::TakeEvicted() {
  if (std::exchange(evictedMore_, false)) return std::nullopt;
  return std::exchange(evicted_, {});
}

}  // namespace distline

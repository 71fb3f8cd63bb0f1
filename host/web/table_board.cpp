/*
 * Keeps each channel's snapshot in a map keyed by the folded name, beside a secret flag that
 * starts true. Every change finds (or creates) the entry, edits the snapshot, then goes through
 * Update. Update recomputes hidden, bumps the version and tells the listener when the channel was
 * or now is shown. UseFold rebuilds the keys and the folded web-hide list whenever the fold
 * changes.
 */
#include "host/web/table_board.h"

#include <algorithm>

#include "host/core/ascii.h"

namespace distline::web {

TableBoard::TableBoard(std::vector<std::string> alwaysHidden, NameFold fold)
    : alwaysHiddenNames_(std::move(alwaysHidden)) {
  // alwaysHiddenNames_ is set in the initializer list before this call, because UseFold folds it
  // with the same fold as the keys.
  UseFold(std::move(fold));
}

void TableBoard::UseFold(NameFold fold) {
  fold_ = fold ? std::move(fold) : [](std::string_view name) { return AsciiLower(name); };
  alwaysHidden_.clear();
  for (const auto& name : alwaysHiddenNames_) alwaysHidden_.push_back(fold_(name));
  std::map<std::string, Entry, std::less<>> keyed;
  for (auto& [oldKey, entry] : channels_) {
    std::string key = fold_(entry.snapshot.name);
    entry.snapshot.key = key;
    // emplace keeps the first entry for a key, so two channels that now fold alike become the one
    // met first in the old order.
    keyed.emplace(std::move(key), std::move(entry));
  }
  channels_ = std::move(keyed);
  for (auto& [key, entry] : channels_) {
    const bool wasShown = !entry.snapshot.hidden;
    // Only entries whose web-hide match flips their hidden flag are updated and announced; secret
    // entries stay hidden either way.
    if (entry.secret || AlwaysHidden(entry.snapshot.name) == entry.snapshot.hidden) continue;
    Update(entry, wasShown);
  }
}

bool TableBoard::AlwaysHidden(std::string_view channel) const {
  const auto folded = fold_(channel);
  return std::find(alwaysHidden_.begin(), alwaysHidden_.end(), folded) != alwaysHidden_.end();
}

TableBoard::Entry* TableBoard::Find(std::string_view channel, bool create) {
  std::string key = fold_(channel);
  const auto found = channels_.find(key);
  if (found != channels_.end()) return &found->second;
  // Once kChannelsKept entries exist, a new channel is not stored and every call for it does
  // nothing.
  if (!create || channels_.size() >= kChannelsKept) return nullptr;
  Entry& entry = channels_[key];
  entry.snapshot.name = std::string(channel);
  entry.snapshot.key = std::move(key);
  return &entry;
}

void TableBoard::Update(Entry& entry, bool wasShown) {
  entry.snapshot.hidden = entry.secret || AlwaysHidden(entry.snapshot.name);
  ++entry.snapshot.version;
  // A channel hidden before and after is not announced; one turning hidden is, so its live viewers
  // learn it is gone.
  if (listener_ && (wasShown || !entry.snapshot.hidden)) listener_(entry.snapshot);
}

void TableBoard::Show(const ShownTopic& shown) {
  if (!shown.readable) return;
  if (shown.source == ShownTopic::Source::Found && !shown.who.empty()) {
    // A found topic with a known setter only credits the map, and Credit does not create the
    // channel.
    return Credit(shown.channel, shown.who, shown.when);
  }
  Changed(shown.channel, shown.parts, shown.who, shown.what, shown.when);
}

void TableBoard::Changed(std::string_view channel, const Topic& topic, std::string_view who,
                           std::string_view what, std::chrono::system_clock::time_point when) {
  Entry* entry = Find(channel, true);
  if (entry == nullptr) return;
  auto& snapshot = entry->snapshot;
  const bool wasShown = !snapshot.hidden;
  const std::string& line = topic.map;
  snapshot.line = line;
  snapshot.rest = topic.rest;
  RecordChange(snapshot, who, what, when);
  Update(*entry, wasShown);
}

void TableBoard::RecordChange(TableSnapshot& snapshot, std::string_view who,
                              std::string_view what, std::chrono::system_clock::time_point when) {
  if (historySource_) {
    // With a source, the history is replaced by its list, and `who` is not appended here.
    snapshot.history = historySource_(snapshot.name);
  } else if (!who.empty()) {
    // What a channel showed before anybody changed it (the topic at the
    // bot's join, the store at the console's start) is no change.
    snapshot.history.push_back({when, std::string(who), std::string(what), snapshot.line});
  }
  while (snapshot.history.size() > kHistoryKept) snapshot.history.pop_front();
  // With a history source, a map the bot put back matches the newest entry, so the player who made
  // it keeps the credit instead of the bot's nick.
  if (!snapshot.history.empty() && snapshot.history.back().line == snapshot.line) {
    snapshot.changedBy = snapshot.history.back().who;
    snapshot.changedAt = snapshot.history.back().when;
  } else {
    snapshot.changedBy = std::string(who);
    snapshot.changedAt = when;
  }
}

void TableBoard::Credit(std::string_view channel, std::string_view who,
                          std::chrono::system_clock::time_point when) {
  Entry* entry = Find(channel, false);
  if (entry == nullptr) return;
  const auto& history = entry->snapshot.history;
  // Same rule as in RecordChange: a map the history accounts for keeps that entry's credit.
  if (!history.empty() && history.back().line == entry->snapshot.line) return;
  entry->snapshot.changedBy = std::string(who);
  entry->snapshot.changedAt = when;
  Update(*entry, !entry->snapshot.hidden);
}

void TableBoard::SetSecret(std::string_view channel, bool secret) {
  Entry* entry = Find(channel, true);
  if (entry == nullptr || entry->secret == secret) return;
  const bool wasShown = !entry->snapshot.hidden;
  entry->secret = secret;
  Update(*entry, wasShown);
}

void TableBoard::Forget(std::string_view channel) {
  Entry* entry = Find(channel, false);
  if (entry == nullptr) return;
  const bool wasShown = !entry->snapshot.hidden;
  // Marked secret so that Update reports the channel as hidden to the listener before the entry is
  // erased.
  entry->secret = true;
  Update(*entry, wasShown);
  channels_.erase(fold_(channel));
}

const TableSnapshot* TableBoard::Visible(std::string_view channel) const {
  const auto found = channels_.find(fold_(channel));
  if (found == channels_.end() || found->second.snapshot.hidden) return nullptr;
  return &found->second.snapshot;
}

std::vector<const TableSnapshot*> TableBoard::VisibleWithMap() const {
  std::vector<const TableSnapshot*> shown;
  for (const auto& [key, entry] : channels_) {
    // Shown channels without a map are left out too.
    if (!entry.snapshot.hidden && !entry.snapshot.line.empty()) shown.push_back(&entry.snapshot);
  }
  return shown;
}

}  // namespace distline::web

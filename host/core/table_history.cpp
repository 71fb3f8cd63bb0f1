#include "host/core/table_history.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace distline {

std::optional<std::string> TableHistory::UseFile(const std::filesystem::path& folder,
                                                 std::int64_t now) {
  file_.emplace(folder);
  HistoryLoad loaded = file_->Load(now);
  book_ = std::move(loaded.book);
  // The file may hold channels beyond the book's bounds; they stay there
  // until the file is next written whole.
  book_.TakeEvicted();
  changed_ = false;
  touched_.clear();
  everyChannel_ = false;
  if (!loaded.problem) return std::nullopt;
  // The file's own account names the file, what was wrong with it and
  // where it went.
  return "the history file " + *loaded.problem;
}

namespace {
// More channels changed between two writes than this are written whole.
constexpr std::size_t kMostTouchedChannels = 256;
}  // namespace

void TableHistory::Touched(std::string_view channel) {
  changed_ = true;
  if (everyChannel_) return;
  touched_.emplace(channel);
  if (touched_.size() > kMostTouchedChannels) {
    everyChannel_ = true;
    touched_.clear();
  }
}

// The book's bounds took from other channels too: they are written as
// they now stand (a dropped channel as gone), not the whole book.
void TableHistory::TouchEvicted() {
  const auto evicted = book_.TakeEvicted();
  if (!evicted) {
    changed_ = true;
    everyChannel_ = true;
    touched_.clear();
    return;
  }
  for (const std::string& channel : *evicted) Touched(channel);
}

void TableHistory::Record(std::string_view channel, HistoryEntry entry) {
  book_.Record(channel, std::move(entry));
  Touched(channel);
  TouchEvicted();
}

std::optional<HistoryRefusal> TableHistory::ChooseLabel(std::string_view channel,
                                                        const Person& who,
                                                        std::string_view label,
                                                        const SameNick& same) {
  auto refusal = book_.ChooseLabel(channel, who, label, same);
  if (!refusal) Touched(channel);
  TouchEvicted();
  return refusal;
}

bool TableHistory::Withdraw(std::string_view channel, const HistoryEntry& entry) {
  if (!book_.Withdraw(channel, entry)) return false;
  Touched(channel);
  return true;
}

bool TableHistory::RenameNick(std::string_view from, std::string_view to,
                              std::string_view identity, const SameNick& same) {
  if (!book_.RenameNick(from, to, identity, same)) return false;
  changed_ = true;
  everyChannel_ = true;  // a nick may stand in any channel
  return true;
}

bool TableHistory::PlayerSeen(std::string_view channel, const Person& who, const SameNick& same) {
  if (!book_.PlayerSeen(channel, who, same)) return false;
  Touched(channel);
  TouchEvicted();
  return true;
}

bool TableHistory::PlayerLeft(std::string_view channel, std::string_view nick,
                              const SameNick& same) {
  if (!channel.empty()) {
    if (!book_.PlayerLeft(channel, nick, same)) return false;
    Touched(channel);
    return true;
  }
  // One channel at a time, so that only those it touched are written.
  std::vector<std::string> touched;
  for (const auto& [name, history] : book_.channels()) {
    const bool holdsNick = std::ranges::any_of(
        history.labels, [&](const ChosenLabel& chosen) { return same(chosen.nick, nick); });
    if (holdsNick) touched.push_back(name);
  }
  for (const std::string& name : touched) {
    book_.PlayerLeft(name, nick, same);
    Touched(name);
  }
  return !touched.empty();
}

std::optional<std::string> TableHistory::Write(Clock::time_point now, bool force) {
  if (!changed_ || !file_) return std::nullopt;
  if (!force && now < NextWriteAt()) return std::nullopt;
  lastWrite_ = now;
  // A failed write is not tried again until the next change or interval:
  // the book stays whole in memory.
  changed_ = false;
  const bool whole = std::exchange(everyChannel_, false);
  const auto touched = std::exchange(touched_, {});
  return whole ? file_->Save(book_) : file_->Append(book_, touched);
}

}  // namespace distline

#include "host/core/table_history.h"

namespace distline {

std::optional<std::string> TableHistory::UseFile(const std::filesystem::path& folder,
                                                 std::int64_t now) {
  file_.emplace(folder);
  HistoryLoad loaded = file_->Load(now);
  book_ = std::move(loaded.book);
  changed_ = false;
  if (!loaded.problem) return std::nullopt;
  // The file's own account names the file, what was wrong with it and
  // where it went.
  return "the history file " + *loaded.problem;
}

void TableHistory::Record(std::string_view channel, HistoryEntry entry) {
  book_.Record(channel, std::move(entry));
  changed_ = true;
}

std::optional<HistoryRefusal> TableHistory::ChooseLabel(std::string_view channel,
                                                        std::string_view nick,
                                                        std::string_view label,
                                                        const SameNick& same) {
  auto refusal = book_.ChooseLabel(channel, nick, label, same);
  if (!refusal) changed_ = true;
  return refusal;
}

bool TableHistory::Withdraw(std::string_view channel, const HistoryEntry& entry) {
  if (!book_.Withdraw(channel, entry)) return false;
  changed_ = true;
  return true;
}

bool TableHistory::RenameNick(std::string_view from, std::string_view to, const SameNick& same) {
  if (!book_.RenameNick(from, to, same)) return false;
  changed_ = true;
  return true;
}

std::optional<std::string> TableHistory::Write(Clock::time_point now, bool force) {
  if (!changed_ || !file_) return std::nullopt;
  if (!force && now < NextWriteAt()) return std::nullopt;
  lastWrite_ = now;
  // A failed write is not tried again until the next change or interval:
  // the book stays whole in memory.
  changed_ = false;
  return file_->Save(book_);
}

}  // namespace distline

// The channels' history as a running host keeps it: the book in memory,
// read at start from the history file in the store folder, and written
// back off the commands' path.
//
// A command's answer (its TOPIC) never waits for the disk: a change only
// marks the book as changed, and the front end writes it when a short
// interval has passed since the last write (a burst of moves costs one
// write) and when it stops. A host without a file (tests, a store it
// could not read) keeps the history in memory only.
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/core/channel_history.h"
#include "host/core/history_file.h"

namespace distline {

// How long after a write the next one waits at least.
inline constexpr std::chrono::seconds kHistorySaveInterval{1};
// How long a change waits at least before it is written, so that the lines
// of the moment (the TOPIC that published it) leave first.
inline constexpr std::chrono::milliseconds kHistoryWriteDelay{100};

class TableHistory {
 public:
  using Clock = std::chrono::steady_clock;

  // Reads the history file of the store folder `folder` ("." for the
  // current directory) and writes there from now on. Returns why the file
  // could not be read, in English, for the operator; play goes on with an
  // empty history then (the file was set aside, or is left alone when it
  // could not be).
  std::optional<std::string> UseFile(const std::filesystem::path& folder, std::int64_t now);

  const HistoryBook& book() const { return book_; }

  // The changes; each marks the book as changed.
  void Record(std::string_view channel, HistoryEntry entry);
  // See HistoryBook::Withdraw.
  bool Withdraw(std::string_view channel, const HistoryEntry& entry);
  std::optional<HistoryRefusal> ChooseLabel(std::string_view channel, const Person& who,
                                            std::string_view label, const SameNick& same);
  // The comings and goings of players; each returns whether it touched the
  // chosen labels (see HistoryBook).
  bool RenameNick(std::string_view from, std::string_view to, std::string_view identity,
                  const SameNick& same);
  bool PlayerSeen(std::string_view channel, const Person& who, const SameNick& same);
  // `channel` "": every channel (QUIT).
  bool PlayerLeft(std::string_view channel, std::string_view nick, const SameNick& same);

  // Whether a change waits to be written.
  bool Changed() const { return changed_; }
  // When the next write may go: now when none went yet.
  Clock::time_point NextWriteAt() const { return lastWrite_ + kHistorySaveInterval; }
  // When a change made at `now` is best written.
  Clock::time_point WriteChangeAt(Clock::time_point now) const {
    return std::max(now + kHistoryWriteDelay, NextWriteAt());
  }

  // Writes the book when it changed and (unless `force`) the interval since
  // the last write has passed. Returns why it could not, in English.
  std::optional<std::string> Write(Clock::time_point now, bool force = false);

 private:
  void Touched(std::string_view channel);
  void TouchEvicted();

  HistoryBook book_;
  std::optional<HistoryFile> file_;
  bool changed_ = false;
  // What changed since the last write: these channels, or (everyChannel_)
  // more than is worth naming, when the whole book is written.
  std::set<std::string, std::less<>> touched_;
  bool everyChannel_ = false;
  Clock::time_point lastWrite_{};
};

}  // namespace distline

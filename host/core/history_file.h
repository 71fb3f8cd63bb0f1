// The history file on disk: channel-history.txt in the store folder, beside
// distance.ini (its text: history_format.h).
//
// It is written the way the store is: the whole text goes to a new file of
// its own in the same folder, is flushed to disk and renamed over the old
// one, and the folder is flushed, so a crash leaves the old file or the new
// one, never half of one. A file that cannot be read (unreadable, too large,
// not a history file, a version this host does not know) costs the history
// and nothing else: it is renamed aside with a suffix, kept for a person to
// look at, the caller gets the reason to show, and play goes on with an
// empty history.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/channel_history.h"

namespace distline {

inline constexpr std::string_view kHistoryFileName = "channel-history.txt";
// What an unreadable file is renamed to: the name, this, and the time,
// "channel-history.txt.unreadable-20261215T030405Z"; a second one in the
// same second gets "-2" behind, and so on: no copy is ever replaced.
inline constexpr std::string_view kSetAsideSuffix = ".unreadable-";
// A writer's temporary file: the name, this, and six letters or digits,
// "channel-history.txt.being-written-by-distline-a8Zq01". Only files of
// exactly that shape, regular, this user's and with no other name, are
// removed as leftovers.
inline constexpr std::string_view kTemporaryInfix = ".being-written-by-distline-";

struct HistoryLoad {
  HistoryBook book;                    // empty when there was no file or it was set aside
  std::optional<std::string> problem;  // why the file could not be read, in English
  std::optional<std::filesystem::path> setAside;  // where it went, when it was moved
};

class HistoryFile {
 public:
  // `folder` is the store folder; "" or "." for the current directory.
  explicit HistoryFile(std::filesystem::path folder);

  const std::filesystem::path& path() const { return path_; }

  // Reads the file; no file is an empty history. `now` (seconds since
  // 1970, UTC) names the set-aside copy of a file that cannot be read.
  // Temporary files left by a writer killed before its rename are removed
  // (kTemporaryInfix): one host keeps one store folder, so at its start none
  // is in use.
  HistoryLoad Load(std::int64_t now);

  // Replaces the file by the book's text. Returns why it could not, in
  // English, or nothing on success. After a Load that could not set an
  // unreadable file aside, the file is left alone: writing would lose it.
  std::optional<std::string> Save(const HistoryBook& book);

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::optional<std::string> blocked_;  // why Save must not write
};

// A time as "20261215T030405Z" (UTC), for file names.
std::string CompactUtcTime(std::int64_t secondsSince1970);

}  // namespace distline

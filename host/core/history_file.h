// The history file on disk: channel-history.txt in the store folder, beside
// distance.ini (its text: history_format.h).
//
// A change is appended: the channels it touched, whole, as one batch at the
// end of the file (history_format.h), flushed with one fdatasync. A batch
// cut short by a crash is left out when the file is read. Now and then the
// whole text is written anew the way the store is: to a new file of its own
// in the same folder, flushed to disk and renamed over the old one, and the
// folder flushed, so a crash leaves the old file or the new one, never half
// of one. That happens for the first write after a start from a file of the
// first version or with a batch cut short, after a failed append, and when
// the batches have grown past the whole text (or kMinHistoryJournalBytes),
// which keeps the file within twice what it holds. A file that cannot be read (unreadable, too large,
// not a history file, a version this host does not know) costs the history
// and nothing else: it is renamed aside with a suffix, kept for a person to
// look at, the caller gets the reason to show, and play goes on with an
// empty history.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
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
// The batches a file may gather before it is written anew, when its whole
// text is smaller.
inline constexpr std::size_t kMinHistoryJournalBytes = 64 * 1024;

struct HistoryLoad {
  HistoryBook book;                    // empty when there was no file or it was set aside
  std::optional<std::string> problem;  // why the file could not be read, in English
  std::optional<std::filesystem::path> setAside;  // where it went, when it was moved
};

class HistoryFile {
 public:
  // `folder` is the store folder; "" or "." for the current directory.
  explicit HistoryFile(std::filesystem::path folder);
  HistoryFile(const HistoryFile&) = delete;
  HistoryFile& operator=(const HistoryFile&) = delete;
  ~HistoryFile();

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

  // Writes what the `changed` channels now hold in the book (a channel it no
  // longer holds, as gone): appended as one batch, or with the whole book
  // when the file is due to be written anew (see above). Returns why it
  // could not, in English; the next write is then a whole one.
  std::optional<std::string> Append(const HistoryBook& book,
                                    const std::set<std::string, std::less<>>& changed);

 private:
  bool RewriteDue(std::size_t batchBytes) const;
  bool OpenForAppend();
  void CloseForAppend();

  std::filesystem::path folder_;
  std::filesystem::path path_;
  std::optional<std::string> blocked_;  // why Save must not write
  bool rewriteDue_ = true;      // the next write is a whole one
  std::size_t fileBytes_ = 0;   // the file as this host last wrote or read it
  std::size_t wholeBytes_ = 0;  // of which the whole text before the batches
  int appendFd_ = -1;           // open on the file for batches, or -1
};

// A time as "20261215T030405Z" (UTC), for file names.
std::string CompactUtcTime(std::int64_t secondsSince1970);

}  // namespace distline

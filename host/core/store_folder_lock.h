// One bot per store folder. Two bots that keep their maps in one folder
// (two networks with channels of the same name, or two bots in one
// channel) overwrite each other's lines, so a bot holds this lock for its
// whole life and a second one stops at start-up. The console's play and
// script do not take it: they share the folder as any other writer does,
// the store keeping each write whole.
//
// The lock is an advisory flock(2) on the file distline-bot.lock in the
// folder, which also holds the process id of the bot that has it. The
// kernel lets go of the lock when the process ends, however it ends, so a
// crashed bot never leaves a stale lock behind. The file is written, so it
// is opened as the store opens distance.ini.lock: never through a symbolic
// link, and only when it is a regular file with no other name; anything
// else in its place stops the bot with the reason, and nothing is written.
#pragma once

#include <stdexcept>
#include <string>

namespace distline {

inline constexpr const char* kStoreLockFileName = "distline-bot.lock";

class StoreFolderBusy : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StoreFolderLock {
 public:
  // Takes the lock of `folder`. Throws StoreFolderBusy, naming the folder
  // and the process id of the bot that holds it, when another process has
  // it; std::runtime_error when the lock file cannot be made or is not the
  // bot's own (a symbolic link, a hard link, anything but a regular file).
  explicit StoreFolderLock(const std::string& folder);
  ~StoreFolderLock();
  StoreFolderLock(const StoreFolderLock&) = delete;
  StoreFolderLock& operator=(const StoreFolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace distline

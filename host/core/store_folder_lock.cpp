#include "host/core/store_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace distline {
namespace {

// The process id the holder wrote, as text; "" when it has not written it yet.
std::string HolderId(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return {};
  std::string id(text, static_cast<std::size_t>(got));
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id.find_first_not_of("0123456789") == std::string::npos ? id : std::string();
}

// Why the open lock file must not be used, or "": the bot writes its
// process id into it, so it must be a file of its own, not one a person
// linked there to have it overwritten.
std::string UnsafeLockFile(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::string("cannot look at it: ") + std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  if (status.st_nlink != 1) return "it has other names (a hard link): it may be someone's file";
  return {};
}

}  // namespace

StoreFolderLock::StoreFolderLock(const std::string& folder) {
  const std::string path = (std::filesystem::path(folder) / kStoreLockFileName).string();
  // Never through a symbolic link (O_NOFOLLOW), never blocking on a FIFO
  // (O_NONBLOCK), never taking a terminal (O_NOCTTY); and nothing is
  // truncated before the file is known to be the bot's own.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
             0644);
  if (fd_ < 0) {
    const int error = errno;
    if (error == ELOOP) {
      throw std::runtime_error("cannot use the lock file " + path +
                               ": it is a symbolic link; remove it and start again");
    }
    throw std::runtime_error("cannot make the lock file " + path + ": " + std::strerror(error));
  }
  if (const std::string problem = UnsafeLockFile(fd_); !problem.empty()) {
    close(fd_);
    fd_ = -1;
    throw std::runtime_error("cannot use the lock file " + path + ": " + problem +
                             "; remove it and start again");
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const std::string holder = error == EWOULDBLOCK ? HolderId(fd_) : std::string();
    close(fd_);
    fd_ = -1;
    if (error != EWOULDBLOCK) {
      throw std::runtime_error("cannot lock " + path + ": " + std::strerror(error));
    }
    throw StoreFolderBusy("another bot keeps its maps in " + folder + " (process " +
                          (holder.empty() ? std::string("id not known yet") : holder) +
                          "); one folder serves one bot: give this one --store DIR of its own");
  }
  const std::string id = std::to_string(getpid()) + "\n";
  if (ftruncate(fd_, 0) != 0 || pwrite(fd_, id.data(), id.size(), 0) < 0) {
    // The lock holds all the same; only the id shown to a second bot is missing.
  }
}

StoreFolderLock::~StoreFolderLock() {
  if (fd_ >= 0) close(fd_);  // lets go of the lock
}

}  // namespace distline

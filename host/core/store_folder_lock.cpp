#include "host/core/store_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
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

}  // namespace

StoreFolderLock::StoreFolderLock(const std::string& folder) {
  const std::string path = (std::filesystem::path(folder) / kStoreLockFileName).string();
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    throw std::runtime_error("cannot make the lock file " + path + ": " + std::strerror(errno));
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

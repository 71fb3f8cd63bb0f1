// A POSIX file descriptor that is closed when it goes out of scope, for the
// host's own files in the store folder (the history, the last contact).
#pragma once

#include <unistd.h>

#include <utility>

namespace distline {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes it now, for a writer that must know the close succeeded (a
  // write can fail only there, on some file systems).
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace distline

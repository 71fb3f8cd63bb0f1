// The profile functions on POSIX systems. A read is one open, read and
// close. A write never loses the file: writers take an advisory lock, write
// the new content to a temporary file beside it, flush it to disk and
// rename it over the old file, so a reader sees the old or the new file and
// a failed write leaves the old one in place. The folder is flushed after
// the rename, so the new name is on disk too.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "store/ini_text.h"
#include "store/profile.h"
#include "store/store_path.h"

namespace distance::platform {

namespace {

// Closes a file descriptor when it goes out of scope.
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
  // Closes now and reports whether the close succeeded.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The bytes of a file, read per call into a buffer sized to the file and
// aligned for block-wise scanning; not filled before the read, and released
// when the call ends: nothing of the store outlives the call.
class FileBytes {
 public:
  static constexpr std::size_t kAlignment = 64;

  explicit FileBytes(std::size_t capacity) { Grow(capacity); }
  std::string_view view() const { return {data_.get(), size_}; }

  // Reads an open file to its end; false on a read error. A regular file
  // has reached its end when a read returns fewer bytes than asked for, so
  // a file that fits the buffer takes one read, not a second one that
  // returns nothing.
  bool ReadAll(int fd, bool regularFile) {
    for (;;) {
      if (size_ == capacity_) Grow(capacity_ * 2);
      const std::size_t asked = capacity_ - size_;
      ssize_t got = ::read(fd, data_.get() + size_, asked);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      size_ += static_cast<std::size_t>(got);
      if (regularFile && static_cast<std::size_t>(got) < asked) return true;
    }
  }

 private:
  struct AlignedDelete {
    void operator()(char* bytes) const { ::operator delete[](bytes, std::align_val_t{kAlignment}); }
  };

  void Grow(std::size_t capacity) {
    std::unique_ptr<char[], AlignedDelete> grown(
        static_cast<char*>(::operator new[](capacity, std::align_val_t{kAlignment})));
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[], AlignedDelete> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The whole content of an open file, or nullopt on a read error. The
// buffer is sized from the file's length (`status`, the file's fstat, or
// nullptr when that failed), with one byte more so that reaching the end
// needs no growth.
std::optional<FileBytes> ReadAll(int fd, const struct stat* status) {
  const std::size_t expected =
      status && status->st_size > 0 ? static_cast<std::size_t>(status->st_size) : 0;
  FileBytes bytes(expected + 1);
  if (!bytes.ReadAll(fd, status && S_ISREG(status->st_mode))) return std::nullopt;
  return bytes;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The file's content; empty when it does not exist; nullopt when it cannot
// be read. `mode` receives the permissions of a file that exists.
std::optional<FileBytes> ReadFileIfPresent(const std::string& path,
                                           std::optional<mode_t>* mode) {
  FileDescriptor file(OpenRetrying(path, O_RDONLY));
  if (!file.valid()) return errno == ENOENT ? std::optional<FileBytes>(1) : std::nullopt;
  struct stat status {};
  const bool known = ::fstat(file.get(), &status) == 0;
  if (mode && known) *mode = status.st_mode & 07777;
  return ReadAll(file.get(), known ? &status : nullptr);
}

// Flushes the directory that holds `path` to disk, so that a rename in it
// survives a power loss. A failure is not reported: the rename has already
// taken effect for every reader, and some file systems cannot sync a
// directory at all.
void SyncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : path.substr(0, std::max<std::size_t>(slash, 1));
  FileDescriptor folder(OpenRetrying(directory, O_RDONLY | O_DIRECTORY));
  if (folder.valid()) ::fsync(folder.get());
}

// Replaces the file at `path` by `content` through a flushed temporary file
// that keeps the old file's permissions, or for a new file those that the
// umask leaves of 0666 (applied by open itself: reading the umask would mean
// setting it, for every thread of the host at once).
bool ReplaceFile(const std::string& path, std::string_view content,
                 std::optional<mode_t> oldMode) {
  // Only the holder of the writer lock uses this name, so it cannot clash;
  // one left behind by a killed writer is simply overwritten.
  const std::string temporary = path + ".tmp";
  FileDescriptor file(
      OpenRetrying(temporary, O_WRONLY | O_CREAT | O_TRUNC, oldMode.value_or(0666)));
  if (!file.valid()) return false;
  if (oldMode) ::fchmod(file.get(), *oldMode);
  bool written = WriteAll(file.get(), content) && ::fsync(file.get()) == 0;
  written = file.close() && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

// Holds an exclusive advisory lock on `<path>.lock` for its lifetime.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path)
      : file_(OpenRetrying(path + ".lock", O_RDWR | O_CREAT, 0666)) {
    if (!file_.valid()) return;
    int result;
    do {
      result = ::flock(file_.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    locked_ = result == 0;
  }
  bool locked() const { return locked_; }

 private:
  FileDescriptor file_;
  bool locked_ = false;
};

}  // namespace

std::optional<std::string> PathInCurrentDirectory(std::string_view fileName) {
  char buffer[PATH_MAX];  // on the stack, not filled: getcwd writes the NUL
  if (::getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return JoinWithinLimit(buffer, '/', fileName, PATH_MAX);
}

std::string ReadProfileString(std::string_view section, std::string_view key,
                              const std::string& path, std::size_t bufferSize) {
  auto content = ReadFileIfPresent(path, nullptr);
  if (!content) return {};
  std::string value = ini::FindValue(content->view(), section, key).value_or("");
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

void WriteProfileString(std::string_view section, std::string_view key,
                        const std::optional<std::string_view>& value, const std::string& path) {
  WriterLock lock(path);
  if (!lock.locked()) return;
  std::optional<mode_t> mode;
  auto content = ReadFileIfPresent(path, &mode);
  if (!content) return;
  std::string updated = ini::SetValue(content->view(), section, key, value);
  if (updated == content->view() && (!value || ::access(path.c_str(), F_OK) == 0)) return;
  ReplaceFile(path, updated, mode);
}

}  // namespace distance::platform

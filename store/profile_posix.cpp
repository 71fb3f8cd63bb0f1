// The profile functions on POSIX systems. A read is one open, fstat, read and
// close. A write never loses the file: writers take an advisory lock, write
// the new content to a temporary file beside it, flush it to disk and
// rename it over the old file, so a reader sees the old or the new file and
// a failed write leaves the old one in place. The folder is flushed after
// the rename, so the new name is on disk too.
//
// The store's folder is the one DISTANCE_STORE_DIR names (an absolute path)
// when that variable is set and not empty, and the current directory
// otherwise; it is asked on every call, so nothing is kept between calls.
//
// The store's folder may hold files put there to turn the store against its
// owner. Only a regular file of at most 64 MiB is read (a FIFO would block
// every command, a link to /dev/zero never end); anything else makes the
// store unavailable, read as holding no line and never written. A symbolic
// link to a regular file is followed: a write replaces the file it points to,
// in that file's folder, so the link stays. The temporary file and the lock
// are never opened through a symbolic link.
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "distance.h"
#include "store/ini_text.h"
#include "store/profile.h"
#include "store/store_path.h"
#include "store/utf8_profile_text.h"

namespace distance::platform {

namespace {

// The largest store file read or written: far more than any number of
// channels needs, and little enough to read on every command.
constexpr std::size_t kLargestFile = static_cast<std::size_t>(DISTANCE_STORE_FILE_LIMIT);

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

  // Reads an open regular file to its end; false on a read error or when it
  // holds more than `limit` bytes (it grew since its size was taken). It has
  // reached its end when a read returns fewer bytes than asked for, so a
  // file that fits the buffer takes one read, not a second one that returns
  // nothing.
  bool ReadAll(int fd, std::size_t limit) {
    for (;;) {
      if (size_ > limit) return false;
      if (size_ == capacity_) Grow(std::min(capacity_ * 2, limit + 1));
      const std::size_t asked = capacity_ - size_;
      ssize_t got = ::read(fd, data_.get() + size_, asked);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      size_ += static_cast<std::size_t>(got);
      if (static_cast<std::size_t>(got) < asked) return size_ <= limit;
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

// True for a file the store may read: a regular file of at most
// kLargestFile bytes.
bool IsUsableStoreFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_size >= 0 &&
         static_cast<std::uintmax_t>(status.st_size) <= kLargestFile;
}

// The whole content of an open regular file, or nullopt on a read error.
// The buffer is sized from the file's length (`status`, its fstat), with
// one byte more so that reaching the end needs no growth.
std::optional<FileBytes> ReadAll(int fd, const struct stat& status) {
  FileBytes bytes(static_cast<std::size_t>(status.st_size) + 1);
  if (!bytes.ReadAll(fd, kLargestFile)) return std::nullopt;
  return bytes;
}

// Writes the pieces one after another, as few system calls as the kernel
// allows (writev), resuming where a short write stopped.
bool WriteAll(int fd, std::vector<std::string_view> pieces) {
  std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });
  std::size_t first = 0;
  while (first < pieces.size()) {
    std::vector<iovec> vectors;
    for (std::size_t at = first; at < pieces.size() && vectors.size() < IOV_MAX; ++at) {
      vectors.push_back({const_cast<char*>(pieces[at].data()), pieces[at].size()});
    }
    ssize_t put = ::writev(fd, vectors.data(), static_cast<int>(vectors.size()));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    auto written = static_cast<std::size_t>(put);
    while (first < pieces.size() && written >= pieces[first].size()) {
      written -= pieces[first].size();
      ++first;
    }
    if (first < pieces.size()) pieces[first].remove_prefix(written);
  }
  return true;
}

// The file's content; empty when it does not exist; nullopt when it cannot
// be read or is no usable store file. Whatever stands under the name is
// opened without waiting (O_NONBLOCK: a FIFO opens at once instead of
// blocking until a writer comes) and without becoming the host's terminal
// (O_NOCTTY), and is looked at before a byte is read: anything but a
// regular file of at most kLargestFile bytes (a FIFO, a device, a folder)
// is refused unread. Looking at the open file, not at the name, also
// leaves no gap in which the name could be swapped. `mode` receives the
// permissions of a file that exists.
std::optional<FileBytes> ReadFileIfPresent(const std::string& path,
                                           std::optional<mode_t>* mode) {
  FileDescriptor file(OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (!file.valid()) return errno == ENOENT ? std::optional<FileBytes>(1) : std::nullopt;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !IsUsableStoreFile(status)) return std::nullopt;
  if (mode) *mode = status.st_mode & 07777;
  return ReadAll(file.get(), status);
}

// The file a write replaces: the store file itself, or the regular file
// its symbolic link leads to; nothing when the store is unavailable (a
// link that leads nowhere, or to anything but a regular file, or a store
// file that is no regular file). A link to a file that does not exist is
// not followed: a planted one would have the store create a file anywhere.
std::optional<std::string> FileToReplace(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
  }
  if (S_ISREG(status.st_mode)) return path;
  if (!S_ISLNK(status.st_mode)) return std::nullopt;
  std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr),
                                                     &std::free);
  if (!target || ::stat(target.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return std::string(target.get());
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

// Replaces the file at `path` by the pieces of `content`, written one after
// another, through a flushed temporary file that keeps the old file's
// permissions, or for a new file those that the umask leaves of 0666
// (applied by open itself: reading the umask would mean setting it, for
// every thread of the host at once).
bool ReplaceFile(const std::string& path, const std::vector<std::string_view>& content,
                 std::optional<mode_t> oldMode) {
  // Only the holder of the writer lock uses this name, so it cannot clash.
  // The file is created new; whatever already stands there (one left behind
  // by a killed writer, or a link planted to have the write go elsewhere)
  // is removed first, and a name that comes back in between makes the
  // write fail.
  const std::string temporary = path + ".tmp";
  constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  int created = OpenRetrying(temporary, kCreateNew, oldMode.value_or(0666));
  if (created < 0 && errno == EEXIST) {
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return false;
    created = OpenRetrying(temporary, kCreateNew, oldMode.value_or(0666));
  }
  FileDescriptor file(created);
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

// Holds an exclusive advisory lock on `<path>.lock` for its lifetime. The
// lock file is kept between writes and must be a regular file of its own,
// not a link (O_NONBLOCK: a FIFO there would block the open).
class WriterLock {
 public:
  explicit WriterLock(const std::string& path)
      : file_(OpenRetrying(path + ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                           0666)) {
    if (!file_.valid()) return;
    struct stat status {};
    if (::fstat(file_.get(), &status) != 0 || !S_ISREG(status.st_mode)) return;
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

std::optional<std::string> PathInStoreFolder(std::string_view fileName) {
  // Asked on every call, as the current directory is: a host may name
  // another folder between calls. Reading the variable costs no system call.
  if (const char* named = std::getenv(DISTANCE_STORE_DIR_VARIABLE); named && *named) {
    if (named[0] != '/') return std::nullopt;
    return JoinWithinLimit(named, '/', fileName, PATH_MAX);
  }
  char buffer[PATH_MAX];  // on the stack, not filled: getcwd writes the NUL
  if (::getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return JoinWithinLimit(buffer, '/', fileName, PATH_MAX);
}

std::string ReadProfileString(std::string_view section, std::string_view key,
                              const std::string& path, std::size_t bufferSize) {
  auto content = ReadFileIfPresent(path, nullptr);
  if (!content) return {};
  std::string_view text = content->view();
  std::string value;
  if (StartsWithUtf8ByteOrderMark(text)) {
    text.remove_prefix(kUtf8ByteOrderMark.size());
    const auto utf8Key = Cp932ToUtf8(key);
    if (!utf8Key) return {};
    value = Utf8ToCp932(ini::FindValue(text, section, *utf8Key).value_or(""));
  } else {
    value = ini::FindValue(text, section, key).value_or("");
  }
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

void WriteProfileString(std::string_view section, std::string_view key,
                        const std::optional<std::string_view>& value, const std::string& path) {
  const auto file = FileToReplace(path);
  if (!file) return;
  WriterLock lock(*file);
  if (!lock.locked()) return;
  std::optional<mode_t> mode;
  auto content = ReadFileIfPresent(*file, &mode);
  if (!content) return;
  std::string_view text = content->view();
  // The file's mark, kept as it is; the edit is made to the text behind it.
  std::string_view mark;
  std::optional<std::string> utf8Key, utf8Value;
  if (StartsWithUtf8ByteOrderMark(text)) {
    // The file keeps its mark and its UTF-8; a key or line that has no
    // UTF-8 form is not written.
    mark = text.substr(0, kUtf8ByteOrderMark.size());
    text.remove_prefix(kUtf8ByteOrderMark.size());
    utf8Key = Cp932ToUtf8(key);
    if (value) utf8Value = Cp932ToUtf8(*value);
    if (!utf8Key || (value && !utf8Value)) return;
    key = *utf8Key;
  }
  const std::optional<std::string_view> written =
      utf8Value ? std::optional<std::string_view>(*utf8Value) : value;
  // The edit of one key line, written around the old text's pieces: a large
  // store is never copied whole in memory, only read once and written once.
  const ini::TextEdit edit = ini::EditValue(text, section, key, written);
  if (edit.ChangesNothing(text) && (!value || ::access(file->c_str(), F_OK) == 0)) return;
  if (mark.size() + edit.EditedSize(text) > kLargestFile) return;  // it could not be read again
  ReplaceFile(*file,
              {mark, text.substr(0, edit.start), edit.inserted,
               text.substr(edit.start + edit.removed)},
              mode);
}

}  // namespace distance::platform

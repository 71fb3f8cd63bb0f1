// The profile functions on POSIX systems. A read is one open, fstat, reads
// of a block at a time up to where the answer is known, and close. A write never loses the file: writers take an advisory lock, write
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
#include <utility>
#include <vector>

#include "distance.h"
#include "store/ini_text.h"
#include "store/line_blocks.h"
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
  // Hands the descriptor over without closing it.
  int release() { return std::exchange(fd_, -1); }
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

// The store file at `path` opened for reading, its fstat in `status`; -1
// when there is none (`missing`), when it cannot be opened, or when it is
// no usable store file. Whatever stands under the name is opened without
// waiting (O_NONBLOCK: a FIFO opens at once instead of blocking until a
// writer comes) and without becoming the host's terminal (O_NOCTTY), and
// is looked at before a byte is read: anything but a regular file of at
// most kLargestFile bytes (a FIFO, a device, a folder) is refused unread.
// Looking at the open file, not at the name, also leaves no gap in which
// the name could be swapped.
int OpenStoreFile(const std::string& path, struct stat& status, bool* missing = nullptr) {
  FileDescriptor file(OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
  if (missing) *missing = !file.valid() && errno == ENOENT;
  if (!file.valid() || ::fstat(file.get(), &status) != 0 || !IsUsableStoreFile(status)) return -1;
  return file.release();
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

// Replaces the file at `path` by what `writeContent` writes to the open
// file descriptor it is given (true when all of it was written), through a
// flushed temporary file that keeps the old file's permissions, or for a
// new file those that the umask leaves of 0666 (applied by open itself:
// reading the umask would mean setting it, for every thread of the host at
// once).
template <typename WriteContent>
bool ReplaceFile(const std::string& path, WriteContent writeContent,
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
  bool written = writeContent(file.get()) && ::fsync(file.get()) == 0;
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

// The UTF-8 form of `text` that a file with the UTF-8 mark needs, or the
// text itself for any other file; nothing when it has no UTF-8 form.
std::optional<std::string> InFileText(std::string_view text, bool utf8) {
  if (!utf8) return std::string(text);
  return Cp932ToUtf8(text);
}

// The value of `key` in `section` of the file open at `fd`, read from
// where it stands: CP932, "" when it holds none; nothing when the file
// could not be read or holds a line longer than a block.
std::optional<std::string> LookUp(int fd, std::string_view section, std::string_view key,
                                  bool* lineTooLong) {
  char block[kReadBlock];  // not filled before the reads
  bool utf8 = false;
  std::optional<ini::ValueSearch> search;
  auto begin = [&](std::string_view& head) {
    utf8 = StartsWithUtf8ByteOrderMark(head);
    if (utf8) head.remove_prefix(kUtf8ByteOrderMark.size());
    const auto fileKey = InFileText(key, utf8);
    if (fileKey) search.emplace(section, *fileKey);
    return fileKey.has_value();  // a key without a UTF-8 form has no value there
  };
  auto feed = [&](std::string_view lines) { return search->Feed(lines); };
  const BlockRead read = ReadLinesInBlocks(fd, block, kLargestFile, begin, feed);
  *lineTooLong = read == BlockRead::kLineTooLong;
  if (read != BlockRead::kDone) return std::nullopt;
  if (!search || !search->value()) return std::string();
  return utf8 ? Utf8ToCp932(*search->value()) : *search->value();
}

// The same from the whole file at `fd` (`status`, its fstat), read afresh
// from its start into memory: for a file with a line longer than a block.
std::optional<std::string> LookUpWhole(int fd, const struct stat& status,
                                       std::string_view section, std::string_view key) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
  const auto content = ReadAll(fd, status);
  if (!content) return std::nullopt;
  std::string_view text = content->view();
  const bool utf8 = StartsWithUtf8ByteOrderMark(text);
  if (utf8) text.remove_prefix(kUtf8ByteOrderMark.size());
  const auto fileKey = InFileText(key, utf8);
  if (!fileKey) return std::string();
  const auto value = ini::FindValue(text, section, *fileKey);
  if (!value) return std::string();
  return utf8 ? Utf8ToCp932(*value) : *value;
}

// Copies `length` bytes of the file at `from`, from `offset` on, to the end
// of what was written to `to`; false when the file ends before or a call
// fails. The kernel copies within itself where it can.
bool CopyRange(int from, off_t offset, std::size_t length, int to, char (&block)[kReadBlock]) {
#if defined(__linux__)
  while (length > 0) {
    loff_t at = offset;
    const ssize_t copied = ::copy_file_range(from, &at, to, nullptr, length, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) break;  // not within the kernel here: by reads and writes
    offset += copied;
    length -= static_cast<std::size_t>(copied);
  }
#endif
  while (length > 0) {
    const ssize_t got = ::pread(from, block, std::min(length, kReadBlock), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!WriteAll(to, {std::string_view(block, static_cast<std::size_t>(got))})) return false;
    offset += got;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

// The edit of one key line in a store file: the file's mark, kept as it is,
// and the edit made to the text behind it.
struct FileEdit {
  std::string_view mark;
  ini::TextEdit edit;
  std::size_t textSize = 0;
  bool changesNothing = false;
};

// The text a file with the UTF-8 mark holds in UTF-8, `value` among it; a
// key or line that has no UTF-8 form is not written (nothing).
struct FileWords {
  std::string key;
  std::optional<std::string> value;
};
std::optional<FileWords> WordsForFile(std::string_view key,
                                      const std::optional<std::string_view>& value, bool utf8) {
  FileWords words;
  auto fileKey = InFileText(key, utf8);
  if (!fileKey) return std::nullopt;
  words.key = std::move(*fileKey);
  if (value) {
    words.value = InFileText(*value, utf8);
    if (!words.value) return std::nullopt;
  }
  return words;
}

// The edit that sets `key` to `value` in the file open at `fd` (`status`,
// its fstat), read a block at a time; nothing when it cannot be made (a
// read failed, the file changed, a word has no UTF-8 form for a UTF-8 file)
// or when a line is longer than a block (`lineTooLong`).
std::optional<FileEdit> EditInBlocks(int fd, const struct stat& status, std::string_view section,
                                     std::string_view key,
                                     const std::optional<std::string_view>& value,
                                     bool* lineTooLong) {
  char block[kReadBlock];  // not filled before the reads
  FileEdit result;
  std::optional<FileWords> words;
  std::optional<ini::KeyLineSearch> search;
  std::size_t fed = 0;
  bool known = false;  // the edit was known before the end of the file
  bool endsWithLineFeed = false;
  auto begin = [&](std::string_view& head) {
    const bool utf8 = StartsWithUtf8ByteOrderMark(head);
    if (utf8) {
      result.mark = kUtf8ByteOrderMark;
      head.remove_prefix(kUtf8ByteOrderMark.size());
    }
    words = WordsForFile(key, value, utf8);
    if (words) search.emplace(section, words->key);
    return words.has_value();
  };
  auto feed = [&](std::string_view lines) {
    fed += lines.size();
    if (!lines.empty()) endsWithLineFeed = lines.back() == '\n';
    known = search->Feed(lines);
    return known;
  };
  const BlockRead read = ReadLinesInBlocks(fd, block, kLargestFile, begin, feed);
  *lineTooLong = read == BlockRead::kLineTooLong;
  if (read != BlockRead::kDone || !search) return std::nullopt;
  result.textSize = static_cast<std::size_t>(status.st_size) - result.mark.size();
  const std::optional<std::string_view> written =
      words->value ? std::optional<std::string_view>(*words->value) : std::nullopt;
  result.edit = search->Edit(written, fed, endsWithLineFeed);
  // Read to its end, the file must still be the size it had; read only as
  // far as the key or the section's end, the edit must lie within it.
  if (!known && fed != result.textSize) return std::nullopt;
  if (result.edit.start + result.edit.removed > result.textSize) return std::nullopt;
  result.changesNothing = search->ChangesNothing(result.edit);
  return result;
}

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
  struct stat status {};
  FileDescriptor file(OpenStoreFile(path, status));
  if (!file.valid()) return {};  // no file holds no value; an unusable one none either
  bool lineTooLong = false;
  std::optional<std::string> value = LookUp(file.get(), section, key, &lineTooLong);
  if (lineTooLong) value = LookUpWhole(file.get(), status, section, key);
  if (!value) return {};
  if (value->size() > bufferSize - 1) value->resize(bufferSize - 1);
  return std::move(*value);
}

namespace {

// WriteProfileString for a file held whole in memory: one that does not
// exist yet (`content` empty), or one with a line longer than a block.
void WriteEditedWhole(const std::string& file, std::string_view content, std::string_view section,
                      std::string_view key, const std::optional<std::string_view>& value,
                      std::optional<mode_t> mode) {
  std::string_view text = content;
  std::string_view mark;
  const bool utf8 = StartsWithUtf8ByteOrderMark(text);
  if (utf8) {
    mark = text.substr(0, kUtf8ByteOrderMark.size());
    text.remove_prefix(kUtf8ByteOrderMark.size());
  }
  const auto words = WordsForFile(key, value, utf8);
  if (!words) return;
  const std::optional<std::string_view> written =
      words->value ? std::optional<std::string_view>(*words->value) : std::nullopt;
  const ini::TextEdit edit = ini::EditValue(text, section, words->key, written);
  if (edit.ChangesNothing(text) && (!value || ::access(file.c_str(), F_OK) == 0)) return;
  if (mark.size() + edit.EditedSize(text) > kLargestFile) return;  // it could not be read again
  const std::vector<std::string_view> pieces{mark, text.substr(0, edit.start), edit.inserted,
                                             text.substr(edit.start + edit.removed)};
  ReplaceFile(file, [&pieces](int fd) { return WriteAll(fd, pieces); }, mode);
}

}  // namespace

// The edit of one key line, written around the old text's pieces: the store
// is read a block at a time to find the line, and the new file is the old
// one's bytes before it, the new line and the old bytes after it, copied
// from the old file; a large store is never held whole in memory.
void WriteProfileString(std::string_view section, std::string_view key,
                        const std::optional<std::string_view>& value, const std::string& path) {
  const auto file = FileToReplace(path);
  if (!file) return;
  WriterLock lock(*file);
  if (!lock.locked()) return;
  struct stat status {};
  bool missing = false;
  FileDescriptor source(OpenStoreFile(*file, status, &missing));
  if (!source.valid()) {
    if (missing) WriteEditedWhole(*file, {}, section, key, value, std::nullopt);
    return;
  }
  const mode_t mode = status.st_mode & 07777;
  bool lineTooLong = false;
  const auto found = EditInBlocks(source.get(), status, section, key, value, &lineTooLong);
  if (lineTooLong) {
    if (::lseek(source.get(), 0, SEEK_SET) != 0) return;
    const auto content = ReadAll(source.get(), status);
    if (content) WriteEditedWhole(*file, content->view(), section, key, value, mode);
    return;
  }
  if (!found || found->changesNothing) return;
  const ini::TextEdit& edit = found->edit;
  const std::size_t markSize = found->mark.size();
  if (markSize + found->textSize - edit.removed + edit.inserted.size() > kLargestFile) {
    return;  // it could not be read again
  }
  char block[kReadBlock];  // not filled before the copies
  const int from = source.get();
  ReplaceFile(
      *file,
      [&](int to) {
        const std::size_t after = edit.start + edit.removed;
        return WriteAll(to, {found->mark}) &&
               CopyRange(from, static_cast<off_t>(markSize), edit.start, to, block) &&
               WriteAll(to, {edit.inserted}) &&
               CopyRange(from, static_cast<off_t>(markSize + after), found->textSize - after, to,
                         block);
      },
      mode);
}

}  // namespace distance::platform

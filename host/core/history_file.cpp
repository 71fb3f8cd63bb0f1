#include "host/core/history_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "host/core/file_descriptor.h"
#include "host/core/history_format.h"

namespace distline {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// The file's bytes, or the reason they cannot be had. A FIFO or a device
// put in the file's place must not block the host or feed it without
// end, so only a regular file of at most kMaxHistoryFileBytes is read.
struct FileRead {
  bool missing = false;
  std::string bytes;
  std::optional<std::string> problem;
};

FileRead ReadBounded(const std::filesystem::path& path) {
  FileRead result;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) {
    if (errno == ENOENT) {
      result.missing = true;
    } else {
      result.problem = "cannot open it: " + ErrnoText(errno);
    }
    return result;
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    result.problem = "cannot read its size: " + ErrnoText(errno);
    return result;
  }
  if (!S_ISREG(status.st_mode)) {
    result.problem = "it is not a regular file";
    return result;
  }
  if (static_cast<std::uintmax_t>(status.st_size) > kMaxHistoryFileBytes) {
    result.problem = "it is larger than " + std::to_string(kMaxHistoryFileBytes) + " bytes";
    return result;
  }
  // Room for one byte more than the file holds, and at most one byte more
  // than the bound: filling that byte tells a file that grew while read.
  constexpr std::size_t kLimit = kMaxHistoryFileBytes + 1;
  std::string& bytes = result.bytes;
  bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t size = 0;
  for (;;) {
    if (size == bytes.size()) {
      if (size == kLimit) {
        result.problem = "it is larger than " + std::to_string(kMaxHistoryFileBytes) + " bytes";
        return result;
      }
      bytes.resize(std::min(bytes.size() * 2, kLimit));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.problem = "cannot read it: " + ErrnoText(errno);
      return result;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return result;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Flushes the folder so that a rename in it survives a power loss. Not
// reported: the rename has taken effect for every reader, and some file
// systems cannot flush a folder.
void SyncFolder(const std::filesystem::path& folder) {
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
}

// The name of a writer's temporary file before mkostemp fills in its last
// six characters: long and plainly the host's, so that no person keeps a
// file of that shape.
std::string TemporaryPattern() {
  return std::string(kHistoryFileName) + std::string(kTemporaryInfix) + "XXXXXX";
}

// Whether `name` has the exact shape of a writer's temporary file: the
// pattern with the six letters or digits mkostemp puts in place of XXXXXX.
bool IsTemporaryName(std::string_view name) {
  const std::string prefix = std::string(kHistoryFileName) + std::string(kTemporaryInfix);
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9');
                     });
}

// Whether the file could have been left by a writer of this host: a
// regular file (not a link, which is never followed), owned by this user,
// with no other name.
bool IsOurLeftover(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_uid == ::geteuid() && status.st_nlink == 1;
}

// Temporary files of writers that were killed before their rename. Each
// has a name of its own, so nothing else would ever remove them.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return;
  for (const auto& entry : entries) {
    if (IsTemporaryName(entry.path().filename().string()) && IsOurLeftover(entry.path())) {
      ::unlink(entry.path().c_str());
    }
  }
}

// Renames `from` to `to` unless something is already called `to`: false
// with errno EEXIST then. Where the file system cannot promise that
// (RENAME_NOREPLACE unsupported), the name is looked up first: one host
// keeps one folder, so nothing else makes set-aside names in between.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the unreadable file aside under a name of its own: the time, and
// when that name is taken (two set aside in one second), a counter. An
// earlier copy is never replaced. Returns where it went, or nothing with
// errno set.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               std::int64_t now) {
  constexpr int kMostCopiesPerSecond = 1000;
  std::filesystem::path base = path;
  base += std::string(kSetAsideSuffix) + CompactUtcTime(now);
  for (int copy = 1; copy <= kMostCopiesPerSecond; ++copy) {
    std::filesystem::path aside = base;
    if (copy > 1) aside += "-" + std::to_string(copy);
    if (RenameWithoutReplacing(path, aside)) return aside;
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace

std::string CompactUtcTime(std::int64_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr) return std::to_string(secondsSince1970);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

HistoryFile::HistoryFile(std::filesystem::path folder)
    : folder_(folder.empty() ? std::filesystem::path(".") : std::move(folder)),
      path_(folder_ / kHistoryFileName) {}

HistoryFile::~HistoryFile() { CloseForAppend(); }

void HistoryFile::CloseForAppend() {
  if (appendFd_ >= 0) ::close(appendFd_);
  appendFd_ = -1;
}

// The file as this host left it, opened for batches: a regular file of
// the size it last wrote, or the next write is a whole one.
bool HistoryFile::OpenForAppend() {
  if (appendFd_ >= 0) return true;
  FileDescriptor file(::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return false;
  struct stat status {};
  if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) != fileBytes_) {
    return false;
  }
  appendFd_ = ::dup(file.get());
  return appendFd_ >= 0;
}

bool HistoryFile::RewriteDue(std::size_t batchBytes) const {
  if (rewriteDue_) return true;
  const std::size_t batches = fileBytes_ - wholeBytes_ + batchBytes;
  return fileBytes_ + batchBytes > kMaxHistoryFileBytes ||
         batches > std::max(wholeBytes_, kMinHistoryJournalBytes);
}

std::optional<std::string> HistoryFile::Append(const HistoryBook& book,
                                               const std::set<std::string, std::less<>>& changed) {
  if (blocked_) return blocked_;
  if (changed.empty()) return std::nullopt;
  const std::string batch = WriteHistoryBatch(book, changed);
  if (RewriteDue(batch.size()) || !OpenForAppend()) return Save(book);
  // One write in O_APPEND mode: the batch lands whole at the end, or a
  // crash leaves a part of it that the reader knows by its checksum.
  if (!WriteAll(appendFd_, batch) || ::fdatasync(appendFd_) != 0) {
    const int error = errno;
    CloseForAppend();
    rewriteDue_ = true;
    return "cannot append to " + path_.string() + ": " + ErrnoText(error);
  }
  fileBytes_ += batch.size();
  return std::nullopt;
}

HistoryLoad HistoryFile::Load(std::int64_t now) {
  HistoryLoad load;
  blocked_.reset();
  RemoveLeftoverTemporaries(folder_);
  CloseForAppend();
  rewriteDue_ = true;
  FileRead read = ReadBounded(path_);
  if (read.missing) return load;
  if (!read.problem) {
    try {
      HistoryText text = ReadHistoryFileText(read.bytes);
      load.book = std::move(text.book);
      fileBytes_ = read.bytes.size();
      wholeBytes_ = text.snapshotBytes;
      rewriteDue_ = text.tornTail || text.version < kHistoryFormatVersion;
      return load;
    } catch (const HistoryFormatError& error) {
      read.problem = error.what();
    }
  }
  if (const auto aside = MoveAside(path_, now)) {
    SyncFolder(folder_);
    load.problem = path_.string() + " cannot be read (" + *read.problem + "); it was moved to " +
                   aside->string() + " and the history starts empty";
    load.setAside = aside;
  } else {
    const std::string why = ErrnoText(errno);
    load.problem = path_.string() + " cannot be read (" + *read.problem +
                   ") nor moved aside (" + why + "); the history starts empty and is not saved";
    blocked_ = path_.string() + " could not be moved aside, so it is not overwritten";
  }
  return load;
}

std::optional<std::string> HistoryFile::Save(const HistoryBook& book) {
  if (blocked_) return blocked_;
  const std::string text = WriteHistoryText(book);
  // A name of its own, made by the system (O_EXCL), so that two writers in
  // the same folder never write into one file.
  std::string temporary = (folder_ / TemporaryPattern()).string();
  FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.valid()) {
    return "cannot create a file in " + folder_.string() + ": " + ErrnoText(errno);
  }
  // The new file keeps the permissions of the old one; a first file is the
  // host's own (0600, as made).
  struct stat old {};
  if (::stat(path_.c_str(), &old) == 0) ::fchmod(file.get(), old.st_mode & 07777);
  bool written = WriteAll(file.get(), text) && ::fsync(file.get()) == 0;
  const int writeError = errno;
  written = file.Close() && written;
  if (!written || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    const int error = written ? errno : writeError;
    ::unlink(temporary.c_str());
    return "cannot write " + path_.string() + ": " + ErrnoText(error);
  }
  SyncFolder(folder_);
  CloseForAppend();  // open on the file that was replaced
  fileBytes_ = wholeBytes_ = text.size();
  rewriteDue_ = false;
  return std::nullopt;
}

}  // namespace distline

// The floor operations as POSIX calls, the same ones the library's store
// uses on this platform.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bench/floor_io.h"

namespace distline::bench {

std::size_t ReadWholeFile(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t total = 0;
  for (;;) {
    if (total == buffer.size()) buffer.resize(buffer.empty() ? 65536 : buffer.size() * 2);
    const ssize_t got = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return total;
}

bool ReplaceFileDurably(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  written = ::fsync(fd) == 0 && written;
  written = ::close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) return false;
  // The folder too, so that the new name survives a power loss.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return false;
  const bool synced = ::fsync(folderFd) == 0;
  ::close(folderFd);
  return synced;
}

}  // namespace distline::bench

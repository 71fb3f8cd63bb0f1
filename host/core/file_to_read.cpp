/*
 * Opens a file the user named for binary reading, giving the system's reason when it cannot.
 */
#include "host/core/file_to_read.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace distline {

std::optional<std::string> OpenToRead(std::ifstream& file, const std::string& path) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) return std::strerror(EISDIR);
  // errno is cleared so that an earlier error is not reported; when the failed open sets none,
  // ENOENT is used.
  errno = 0;
  file.open(path, std::ios::binary);
  if (!file) return std::strerror(errno != 0 ? errno : ENOENT);
  return std::nullopt;
}

}  // namespace distline

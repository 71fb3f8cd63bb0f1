#include "host/core/store_rules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace distline {

bool StoreKeepsLine(std::string_view mapWord) {
  return mapWord.find_first_of("-/") != std::string_view::npos;
}

namespace {

// Why the store file itself cannot be used, or "".
std::string UnusableStoreFile(const std::string& file) {
  struct stat info{};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENOENT && ::lstat(file.c_str(), &info) == 0) return file + ": a link to nothing";
    return {};
  }
  if (!S_ISREG(info.st_mode)) return file + ": not a regular file";
  if (info.st_size > DISTANCE_STORE_FILE_LIMIT) return file + ": larger than 64 MiB";
  return {};
}

}  // namespace

std::string StoreWriteProblem() {
  const std::string file(kStoreFileName);
  if (auto problem = UnusableStoreFile(file); !problem.empty()) return problem;
  if (::access(".", W_OK) != 0) return "its folder: " + std::string(std::strerror(errno));
  if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
    return file + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace distline

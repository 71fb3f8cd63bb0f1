/*
 * Decides what the store keeps and whether it can be written. StoreKeepsLine tests a topic's first
 * word, StoreFolderInUse picks the folder from the environment or the current directory, and
 * StoreWriteProblem checks the store file and then the folder, returning the first reason found.
 */
#include "host/core/store_rules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace distline {

bool StoreKeepsLine(std::string_view mapWord) {
  // One "-" or "/" anywhere is enough: "A/B" is kept, while "Bob" and "" are not.
  return mapWord.find_first_of("-/") != std::string_view::npos;
}

namespace {

// Why the store file at `path` cannot be used, or "", naming it by its
// file name: the caller names the folder.
std::string UnusableStoreFile(const std::string& path) {
  const std::string name(kStoreFileName);
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) {
    // stat follows links, so an ENOENT that lstat does not share is a link to nothing; any other
    // stat failure, including no file yet, is no problem here.
    if (errno == ENOENT && ::lstat(path.c_str(), &info) == 0) return name + ": a link to nothing";
    return {};
  }
  if (!S_ISREG(info.st_mode)) return name + ": not a regular file";
  if (info.st_size > DISTANCE_STORE_FILE_LIMIT) return name + ": larger than 64 MiB";
  return {};
}

}  // namespace

std::filesystem::path StoreFolderInUse() {
  // A variable that is set but empty counts as unset.
  if (const char* named = std::getenv(DISTANCE_STORE_DIR_VARIABLE); named && *named) {
    return named;
  }
  return std::filesystem::current_path();
}

std::string StoreWriteProblem(const std::filesystem::path& folder) {
  const std::string file = (folder / kStoreFileName).string();
  if (auto problem = UnusableStoreFile(file); !problem.empty()) return problem;
  if (::access(folder.c_str(), W_OK) != 0) return "its folder: " + std::string(std::strerror(errno));
  // A missing file is fine because Save creates it; any other refusal is reported with the
  // system's reason.
  if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
    return std::string(kStoreFileName) + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace distline

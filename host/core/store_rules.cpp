#include "host/core/store_rules.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace distline {

bool StoreKeepsLine(std::string_view mapWord) {
  return mapWord.find_first_of("-/") != std::string_view::npos;
}

std::string StoreWriteProblem() {
  const std::string file(kStoreFileName);
  if (::access(".", W_OK) != 0) return "its folder: " + std::string(std::strerror(errno));
  if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
    return file + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace distline

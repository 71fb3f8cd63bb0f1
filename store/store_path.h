// How the store's file path is put together from a directory and a file
// name, the same on every platform; only where the directory comes from and
// how long a path may be differ.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace distance::platform {

// `directory` and `fileName` joined by `separator`, none added when the
// directory already ends with one (as a root does); nothing when the path
// and its NUL would take more than `limit` bytes. The path is built in one
// allocation: the store asks for it on every command.
inline std::optional<std::string> JoinWithinLimit(std::string_view directory, char separator,
                                                  std::string_view fileName, std::size_t limit) {
  const bool needsSeparator = directory.empty() || directory.back() != separator;
  const std::size_t size = directory.size() + (needsSeparator ? 1 : 0) + fileName.size();
  if (size + 1 > limit) return std::nullopt;
  std::string path;
  path.reserve(size);
  path += directory;
  if (needsSeparator) path += separator;
  path += fileName;
  return path;
}

}  // namespace distance::platform

// A private, empty current directory for harnesses that use the store file:
// on a RAM file system when there is one (flushing to disk costs nothing
// there), removed again when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace distance::fuzz {

inline std::filesystem::path& ScratchDirectory() {
  static std::filesystem::path directory;
  return directory;
}

inline void RemoveScratchDirectory() {
  std::error_code ignored;
  if (!ScratchDirectory().empty()) std::filesystem::remove_all(ScratchDirectory(), ignored);
}

inline void EnterScratchDirectory() {
  std::string base =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/distance-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
  ScratchDirectory() = pattern;
  std::atexit(RemoveScratchDirectory);
}

}  // namespace distance::fuzz

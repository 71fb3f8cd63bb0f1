// Calling the exports the way a host does: a writable command text, a
// 4096-byte reply buffer (with guard bytes behind it here), and the store in
// a fresh temporary directory that is the current directory of the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "distance.h"

#ifndef _WIN32
#include <stdlib.h>
#endif

namespace distance::testing {

inline constexpr std::size_t kGuardSize = 64;
inline constexpr char kGuardByte = '\x5A';

// Calls a command export and returns its reply, checking that it stayed
// inside the buffer and ended with a NUL.
inline std::string CallExport(DistanceCommandFunction function, const std::string& text) {
  std::vector<char> command(text.begin(), text.end());
  command.push_back('\0');
  std::vector<char> reply(DISTANCE_REPLY_SIZE + kGuardSize, kGuardByte);
  function(command.data(), reply.data());
  for (std::size_t i = DISTANCE_REPLY_SIZE; i < reply.size(); ++i) {
    EXPECT_EQ(reply[i], kGuardByte) << "reply buffer overrun at byte " << i;
  }
  const void* end = std::memchr(reply.data(), '\0', DISTANCE_REPLY_SIZE);
  EXPECT_NE(end, nullptr) << "reply not terminated inside the buffer";
  if (end == nullptr) return {};
  return std::string(reply.data());
}

inline void CallSave(const std::string& text) {
  std::vector<char> command(text.begin(), text.end());
  command.push_back('\0');
  Save(command.data());
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Runs each test in a fresh, empty current directory, which is the store's
// folder: a folder named in the environment is set aside for the test.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    ::unsetenv(DISTANCE_STORE_DIR_VARIABLE);
#endif
    previous_ = std::filesystem::current_path();
    std::random_device seed;
    directory_ = std::filesystem::temp_directory_path() /
                 ("distance-test-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
#ifndef _WIN32
    ::unsetenv(DISTANCE_STORE_DIR_VARIABLE);
#endif
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Stores `line` for `channel` as a host would after a topic change.
  void Store(const std::string& channel, const std::string& line) {
    CallSave("gm " + channel + " " + line);
  }
  std::filesystem::path IniFile() const { return directory_ / "distance.ini"; }

  std::filesystem::path directory_;

 private:
  std::filesystem::path previous_;
};

}  // namespace distance::testing

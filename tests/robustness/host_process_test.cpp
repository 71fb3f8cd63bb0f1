// The library shares its process with the host: a Save must not change
// process-wide state that the host's other threads rely on. The file mode
// creation mask is one such: while it is 0, every file a host thread
// creates (logs, configuration) comes out writable by everyone.
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "exports_fixture.h"
#include "robustness_support.h"

namespace distance {
namespace {

// The process's umask as the kernel reports it, read without changing it.
int CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key != "Umask:") continue;
    std::string octal;
    status >> octal;
    return std::stoi(octal, nullptr, 8);
  }
  return -1;
}

// A Save that cleared the umask for a moment is seen hundreds of times
// within 200 Saves.
constexpr int kSaves = 200;

class HostProcess : public testing::StoreTest {};

TEST_F(HostProcess, SavesNeverChangeTheUmaskOtherThreadsSee) {
  if (CurrentUmask() < 0) GTEST_SKIP() << "this kernel does not report the umask";
  const mode_t previous = umask(022);
  std::atomic<bool> saving{true};
  std::thread saver([&] {
    for (int save = 0; save < kSaves; ++save) {
      testing::CallSave("gm #room A-" + std::to_string(save) + "m-B");
    }
    saving = false;
  });
  long looks = 0, changed = 0;
  while (saving) {
    if (CurrentUmask() != 022) ++changed;
    ++looks;
  }
  saver.join();
  umask(previous);
  EXPECT_EQ(changed, 0) << "of " << looks << " looks at the umask during Saves";
  // A new store file still gets the umask's permissions, and a rewritten
  // one keeps its own.
  struct stat status {};
  ASSERT_EQ(stat("distance.ini", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  ASSERT_EQ(chmod("distance.ini", 0600), 0);
  testing::CallSave("gm #room C-1m-D");
  ASSERT_EQ(stat("distance.ini", &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace distance

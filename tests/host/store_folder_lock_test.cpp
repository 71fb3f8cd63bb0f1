#include "host/core/store_folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace distline {
namespace {

class StoreFolderLockTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "distline-lock-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
};

// A second holder (another open of the lock file, as a second bot makes)
// is refused with the folder and the holder's process id, and takes the
// lock once the first lets go.
TEST_F(StoreFolderLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  std::optional<StoreFolderLock> first(std::in_place, folder_);
  try {
    StoreFolderLock second(folder_);
    ADD_FAILURE() << "a second lock was taken";
  } catch (const StoreFolderBusy& busy) {
    const std::string text = busy.what();
    EXPECT_NE(text.find(folder_), std::string::npos) << text;
    EXPECT_NE(text.find("(process " + std::to_string(getpid()) + ")"), std::string::npos)
        << text;
  }
  first.reset();
  EXPECT_NO_THROW(StoreFolderLock again(folder_));
}

TEST_F(StoreFolderLockTest, MissingFolderIsAnError) {
  EXPECT_THROW(StoreFolderLock(folder_ + "/missing"), std::runtime_error);
}

}  // namespace
}  // namespace distline

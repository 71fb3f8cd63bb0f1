#include "host/core/store_folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Whatever stands under the lock file's name that is not the bot's own
// file stops the bot with the reason, and is neither followed nor
// truncated nor written.
TEST_F(StoreFolderLockTest, RefusesALockFileThatIsNotItsOwn) {
  const std::string lock = folder_ + "/distline-bot.lock";
  const std::string victim = folder_ + "/victim.txt";
  const struct {
    const char* name;
    void (*plant)(const std::string& lock, const std::string& victim);
    const char* reason;
  } rows[] = {
      {"a symbolic link to a file",
       [](const std::string& l, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), l.c_str()), 0); },
       "symbolic link"},
      {"a symbolic link to nothing",
       [](const std::string& l, const std::string&) {
         ASSERT_EQ(symlink("/nonexistent/distline-victim", l.c_str()), 0);
       },
       "symbolic link"},
      {"a hard link to a file",
       [](const std::string& l, const std::string& v) { ASSERT_EQ(link(v.c_str(), l.c_str()), 0); },
       "hard link"},
      {"a FIFO",
       [](const std::string& l, const std::string&) { ASSERT_EQ(mkfifo(l.c_str(), 0600), 0); },
       "not a regular file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(victim) << "the user's own words\n";
    row.plant(lock, victim);
    try {
      StoreFolderLock taken(folder_);
      ADD_FAILURE() << "the lock was taken";
    } catch (const StoreFolderBusy& busy) {
      ADD_FAILURE() << busy.what();
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(row.reason), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(lock), std::string::npos) << error.what();
    }
    std::stringstream kept;
    kept << std::ifstream(victim).rdbuf();
    EXPECT_EQ(kept.str(), "the user's own words\n");
    std::filesystem::remove(lock);
  }
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/distline-victim"));
  EXPECT_NO_THROW(StoreFolderLock again(folder_));
}

TEST_F(StoreFolderLockTest, MissingFolderIsAnError) {
  EXPECT_THROW(StoreFolderLock(folder_ + "/missing"), std::runtime_error);
}

}  // namespace
}  // namespace distline

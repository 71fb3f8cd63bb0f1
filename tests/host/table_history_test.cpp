// The history's writes stay off the commands' path: a burst of changes is
// one write, the next waits for the interval, and the last is forced.
#include "host/core/table_history.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace distline {
namespace {

namespace fs = std::filesystem;

class TableHistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("distline_table_history_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static HistoryEntry Change(std::string after) {
    return {HistoryEntry::Kind::Command, 1, "gm", "!set," + after, "", after};
  }
  std::size_t EntriesOnDisk() {
    TableHistory reader;
    EXPECT_EQ(reader.UseFile(folder_, 1), std::nullopt);
    const ChannelHistory* room = reader.book().Find("#room");
    return room == nullptr ? 0 : room->entries.size();
  }

  fs::path folder_;
};

TEST_F(TableHistoryTest, WritesAreCoalescedAndTheLastIsForced) {
  TableHistory history;
  ASSERT_EQ(history.UseFile(folder_, 1), std::nullopt);
  const auto start = TableHistory::Clock::now();
  history.Record("#room", Change("A-1m-B"));
  history.Record("#room", Change("A-2m-B"));
  EXPECT_EQ(history.Write(start), std::nullopt);
  EXPECT_EQ(EntriesOnDisk(), 2u);  // the burst, in one write
  history.Record("#room", Change("A-3m-B"));
  EXPECT_EQ(history.Write(start + std::chrono::milliseconds(100)), std::nullopt);
  EXPECT_EQ(EntriesOnDisk(), 2u);  // within the interval: waits
  EXPECT_TRUE(history.Changed());
  EXPECT_EQ(history.Write(start + kHistorySaveInterval), std::nullopt);
  EXPECT_EQ(EntriesOnDisk(), 3u);
  history.Record("#room", Change("A-4m-B"));
  EXPECT_EQ(history.Write(start + kHistorySaveInterval, /*force=*/true), std::nullopt);
  EXPECT_EQ(EntriesOnDisk(), 4u);
  EXPECT_FALSE(history.Changed());
}

TEST_F(TableHistoryTest, AnUnreadableFileIsReportedAndSetAside) {
  std::ofstream(folder_ / "channel-history.txt") << "not a history\n";
  TableHistory history;
  const auto problem = history.UseFile(folder_, 1'800'000'000);
  ASSERT_TRUE(problem);
  const std::string aside = (folder_ / "channel-history.txt.unreadable-").string();
  EXPECT_NE(problem->find("it was moved to " + aside), std::string::npos) << *problem;
  EXPECT_EQ(problem->find("cannot be read", problem->find("cannot be read") + 1), std::string::npos)
      << "said twice: " << *problem;
  EXPECT_EQ(history.book().channels().size(), 0u);
  history.Record("#room", Change("A-1m-B"));
  EXPECT_EQ(history.Write(TableHistory::Clock::now(), true), std::nullopt);
  EXPECT_EQ(EntriesOnDisk(), 1u);
}

}  // namespace
}  // namespace distline

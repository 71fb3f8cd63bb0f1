// The history's writes stay off the commands' path: a burst of changes is
// one write, the next waits for the interval, and the last is forced.
#include "host/core/table_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// A change in a channel new to a full book drops the least recently changed
// channel: the file gets both as one batch (the dropped one as gone) rather
// than the whole book written anew, and reads back as the book holds them.
TEST_F(TableHistoryTest, AChannelDroppedForANewOneIsAppendedNotRewritten) {
  TableHistory history;
  ASSERT_EQ(history.UseFile(folder_, 1), std::nullopt);
  for (std::size_t i = 0; i < kMaxHistoryChannels; ++i) {
    HistoryEntry entry = Change("A-1m-B");
    entry.time = static_cast<std::int64_t>(100 + i);
    history.Record("#c" + std::to_string(i), std::move(entry));
  }
  ASSERT_EQ(history.Write(TableHistory::Clock::now(), true), std::nullopt);
  const fs::path file = folder_ / "channel-history.txt";
  const auto wholeSize = fs::file_size(file);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  HistoryEntry entry = Change("A-2m-B");
  entry.time = 5000;
  history.Record("#new", std::move(entry));
  ASSERT_EQ(history.Write(TableHistory::Clock::now(), true), std::nullopt);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written anew";
  EXPECT_LT(fs::file_size(file) - wholeSize, 200u);

  TableHistory reader;
  ASSERT_EQ(reader.UseFile(folder_, 1), std::nullopt);
  EXPECT_EQ(reader.book().channels().size(), kMaxHistoryChannels);
  EXPECT_EQ(reader.book().Find("#c0"), nullptr);
  ASSERT_NE(reader.book().Find("#new"), nullptr);
  EXPECT_EQ(reader.book().Find("#new")->entries.back().after, "A-2m-B");
  EXPECT_NE(reader.book().Find("#c1"), nullptr);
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

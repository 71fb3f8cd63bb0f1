// Writers killed with SIGKILL at random moments, 200 times: afterwards the
// store always reads cleanly, and every channel holds the value of its last
// Save that completed (or of the one in flight when the kill came).
#include <fcntl.h>

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "exports_fixture.h"
#include "store/line_store.h"
#include "robustness_support.h"

namespace distance {
namespace {

constexpr int kKills = 200;
constexpr int kChannels = 4;
constexpr int kFillerChannels = 150;  // a bigger file takes longer to write
constexpr int kLongestDelayMicroseconds = 3000;

std::string Channel(int slot) { return "#k" + std::to_string(slot); }
std::string FillerLine(int n) {
  return "#fill" + std::to_string(n) + "=F-1m-G" + std::to_string(n);
}

// A writer that announces each Save on `intents` ("<slot> <value>\n", one
// atomic pipe write) before making it, and saves until it is killed.
int RunWriter(int round, int intents) {
  for (int save = 0;; ++save) {
    const int slot = save % kChannels;
    const std::string value = "K" + std::to_string(round) + "n" + std::to_string(save) + "-1m-V";
    const std::string intent = std::to_string(slot) + " " + value + "\n";
    if (write(intents, intent.data(), intent.size()) != static_cast<ssize_t>(intent.size()))
      return 1;
    testing::CallSave("gm " + Channel(slot) + " " + value);
  }
}

std::vector<std::pair<int, std::string>> ReadIntents(int intents) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(intents, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  std::vector<std::pair<int, std::string>> result;
  std::istringstream in(bytes);
  int slot;
  std::string value;
  while (in >> slot >> value) result.emplace_back(slot, value);
  return result;
}

// What a channel may hold: its last announced value, or the one before
// when the last Save was still in flight.
struct ChannelHistory {
  std::optional<std::string> last;
  std::optional<std::string> beforeLast;
};

class WriterKills : public testing::StoreTest {
 protected:
  std::string fixedHead_;  // lines no writer touches, and where they stand
  std::string fixedTail_;

  void SeedStore() {
    fixedHead_ = "; killed writers\r\n[Distance]\r\n";
    for (int n = 0; n < kFillerChannels; ++n) fixedHead_ += FillerLine(n) + "\r\n";
    fixedTail_ = "[Other]\r\nkeep=me\r\n";
    testing::WriteFile(IniFile(), fixedHead_ + fixedTail_);
  }

  // The file reads cleanly: the untouched lines are all there, every other
  // line is a channel's line, and each channel holds what it may hold.
  void ExpectCleanStore(const std::map<int, ChannelHistory>& history, bool lastSaveMayBeLost,
                        int lastSlot) {
    const std::string content = testing::ReadFile(IniFile());
    ASSERT_EQ(content.substr(0, fixedHead_.size()), fixedHead_) << content;
    ASSERT_GE(content.size(), fixedHead_.size() + fixedTail_.size());
    ASSERT_EQ(content.substr(content.size() - fixedTail_.size()), fixedTail_) << content;
    const auto file = testing::SplitFileLines(
        content.substr(fixedHead_.size(), content.size() - fixedHead_.size() - fixedTail_.size()));
    EXPECT_TRUE(file.allEndWithCrLf);
    EXPECT_LE(file.lines.size(), static_cast<std::size_t>(kChannels)) << content;
    for (int slot = 0; slot < kChannels; ++slot) {
      const std::string stored = LoadLine(Channel(slot));
      auto entry = history.find(slot);
      if (entry == history.end()) {
        EXPECT_EQ(stored, "") << Channel(slot);
        continue;
      }
      const bool inFlight = lastSaveMayBeLost && slot == lastSlot;
      const bool isLast = stored == entry->second.last.value_or("");
      const bool isBefore = stored == entry->second.beforeLast.value_or("");
      EXPECT_TRUE(isLast || (inFlight && isBefore))
          << Channel(slot) << " holds [" << stored << "], last Save [" << *entry->second.last
          << "], before [" << entry->second.beforeLast.value_or("") << "]";
    }
  }
};

TEST_F(WriterKills, TheStoreReadsCleanlyAfter200Kills) {
  SeedStore();
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay(0, kLongestDelayMicroseconds);
  std::map<int, ChannelHistory> history;
  int killsDuringAWrite = 0;
  long savesAnnounced = 0;

  for (int round = 0; round < kKills; ++round) {
    int intents[2];
    ASSERT_EQ(pipe(intents), 0);
    const pid_t writer = testing::StartChild([&] {
      close(intents[0]);
      return RunWriter(round, intents[1]);
    });
    close(intents[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(writer, SIGKILL);
    ASSERT_EQ(testing::WaitForChild(writer), -SIGKILL);
    const auto announced = ReadIntents(intents[0]);
    close(intents[0]);

    for (const auto& [slot, value] : announced) {
      history[slot].beforeLast = history[slot].last;
      history[slot].last = value;
    }
    savesAnnounced += static_cast<long>(announced.size());
    if (std::filesystem::exists("distance.ini.tmp")) ++killsDuringAWrite;
    SCOPED_TRACE("after kill " + std::to_string(round + 1));
    ExpectCleanStore(history, !announced.empty(), announced.empty() ? -1 : announced.back().first);
    if (::testing::Test::HasFatalFailure()) return;
    // The last Save in flight settled: what the channel holds now is its value.
    if (!announced.empty()) {
      const int slot = announced.back().first;
      history[slot].last = LoadLine(Channel(slot));
      if (history[slot].last->empty()) history.erase(slot);
    }
  }

  // A store left by killed writers takes the next Save as usual.
  testing::CallSave("gm #k0 After-1m-Kills");
  EXPECT_EQ(LoadLine("#k0"), "After-1m-Kills");
  EXPECT_FALSE(std::filesystem::exists("distance.ini.tmp"));

  testing::RecordFigure("writer_kills", kKills);
  testing::RecordFigure("kills_during_a_write", killsDuringAWrite);
  testing::RecordFigure("saves_by_killed_writers", savesAnnounced);
}

}  // namespace
}  // namespace distance

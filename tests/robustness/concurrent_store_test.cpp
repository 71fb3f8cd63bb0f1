// Many processes on one store: 8 writers each Save 100 times to channels of
// their own while readers run commands that read the store and read the
// file itself. No update may be lost, and no reader may ever see a file
// that a writer has not finished. 100 Saves a writer are plenty: writers
// without the lock lose updates, and a write in place shows readers a
// half-written file, within the first few dozen Saves of each.
#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "exports_fixture.h"
#include "store/line_store.h"
#include "robustness_support.h"

namespace distance {
namespace {

constexpr int kWriters = 8;
constexpr int kSavesPerWriter = 100;
constexpr int kChannelsPerWriter = 4;
constexpr int kReaders = 3;
// Channels are numbered writer * kChannelsPerWriter + slot, so the 32 channels run from 0 to 31
// and channel 13 is writer 3, slot 1, stored under the name "#w3c1".
constexpr int kChannels = kWriters * kChannelsPerWriter;

// Lines that no writer touches; they must come through every rewrite.
const std::string kHead =
    "; the store of a concurrent test\r\n[Other]\r\nkeep=me\r\n[Distance]\r\n";
const std::string kSeed = "#seed=S-1m-T\r\n";
const std::string kTail = "[After]\r\nx=y\r\n";

// Channel(3, 1) gives "#w3c1". In the file it appears as a "#w3c1=" line, which CheckFile parses
// back into writer 3, slot 1.
std::string Channel(int writer, int slot) {
  return "#w" + std::to_string(writer) + "c" + std::to_string(slot);
}

// Save number `save` of a writer stores "A-<save>m-B<save>": the value
// names its save twice, so a torn or mixed value shows.
std::string Value(int save) { return "A-" + std::to_string(save) + "m-B" + std::to_string(save); }

// Accepts only a value that Value could have built for a save from 0 to kSavesPerWriter - 1. For
// example, "A-17m-B17" gives 17, while "A-17m-B1", "A-17m-B17x" and "A-100m-B100" give nothing, so
// a cut or mixed value is refused.
std::optional<int> SaveNumberOf(std::string_view value) {
  int number = -1;
  if (value.substr(0, 2) != "A-") return std::nullopt;
  auto [end, error] = std::from_chars(value.data() + 2, value.data() + value.size(), number);
  if (error != std::errc() || number < 0 || number >= kSavesPerWriter) return std::nullopt;
  if (std::string_view(end, value.data() + value.size() - end) != "m-B" + std::to_string(number)) {
    return std::nullopt;
  }
  return number;
}

// Lives in memory that all the children share, so every counter is atomic. firstFailure is written
// only by the Fail call that moves failures from 0 to 1, so it holds the first message alone.
struct Board {
  std::atomic<bool> writersDone{false};
  std::atomic<long> commandsRun{0};
  std::atomic<long> filesRead{0};
  std::atomic<int> failures{0};
  char firstFailure[512] = {};
};

void Fail(Board& board, const std::string& what) {
  if (board.failures.fetch_add(1) == 0) {
    std::snprintf(board.firstFailure, sizeof board.firstFailure, "%s", what.c_str());
  }
}

// Save s goes to slot s % 4, so each slot gets every fourth save. Slot k's last one is 96 + k,
// which the test checks at the end.
int RunWriter(int writer) {
  for (int save = 0; save < kSavesPerWriter; ++save) {
    testing::CallSave("gm " + Channel(writer, save % kChannelsPerWriter) + " " + Value(save));
  }
  return 0;
}

// What one reader has seen of each channel: save numbers never go back and
// a channel once seen never vanishes.
class ReaderView {
 public:
  explicit ReaderView(Board& board) : board_(board) {}

  // A missing save fails only once the channel has been seen. A seen save must fit the channel's
  // slot and must not go back: channel 13 is slot 1, so it may hold saves 1, 5, 9 and so on, each
  // no smaller than the last one this reader saw.
  void See(int channel, std::optional<int> save, const std::string& where) {
    int& last = lastSeen_.try_emplace(channel, -1).first->second;
    if (!save) {
      if (last >= 0) Fail(board_, where + ": channel " + std::to_string(channel) + " vanished");
      return;
    }
    if (*save % kChannelsPerWriter != channel % kChannelsPerWriter || *save < last) {
      Fail(board_, where + ": channel " + std::to_string(channel) + " went from save " +
                       std::to_string(last) + " to " + std::to_string(*save));
    }
    last = std::max(last, *save);
  }

  // Asks the library, through Range, about one channel and takes the save number from the labels
  // after the fixed reply prefix. An empty label list means the channel has no line yet.
  void CheckByCommand(int channel) {
    const std::string name = Channel(channel / kChannelsPerWriter, channel % kChannelsPerWriter);
    std::string text = "pc " + name + " x,2147483647,A";
    std::array<char, DISTANCE_REPLY_SIZE> reply{};
    Range(text.data(), reply.data());
    board_.commandsRun.fetch_add(1);
    const std::string prefix = "NOTICE " + name + " \x94\xCD\x88\xCD:";
    const std::string answer(reply.data());
    if (answer.compare(0, prefix.size(), prefix) != 0) return Fail(board_, "reply " + answer);
    const std::string labels = answer.substr(prefix.size());
    if (labels.empty()) return See(channel, std::nullopt, "Range");
    // The labels of "A-<n>m-B<n>" are A and B<n>.
    const std::string number = labels.substr(std::min<std::size_t>(3, labels.size()));
    const auto save = labels.compare(0, 3, "A,B") == 0
                          ? SaveNumberOf("A-" + number + "m-B" + number)
                          : std::nullopt;
    if (!save) return Fail(board_, "Range saw labels " + labels);
    See(channel, save, "Range");
  }

  // A whole file starts with kHead and kSeed, ends with kTail, and ends every line with CRLF; a
  // file cut short fails the tail check.
  void CheckFile() {
    const std::string content = testing::ReadFile("distance.ini");
    board_.filesRead.fetch_add(1);
    const auto file = testing::SplitFileLines(content);
    const std::string start = kHead + kSeed;
    if (content.compare(0, start.size(), start) != 0 || !file.allEndWithCrLf ||
        content.size() < kTail.size() || content.substr(content.size() - kTail.size()) != kTail) {
      return Fail(board_, "a half-written or damaged file:\n" + content);
    }
    std::map<int, int> found;
    // kHead has 4 lines and the seed 1, so channel lines start at index 5 and stop 2 lines before
    // the end, where kTail begins.
    const std::size_t first = testing::SplitFileLines(start).lines.size();
    const std::size_t last = file.lines.size() - testing::SplitFileLines(kTail).lines.size();
    for (std::size_t i = first; i < last; ++i) {
      const std::string& line = file.lines[i];
      int writer = -1, slot = -1, consumed = 0;
      // %n is stored only when the scan reaches the "=", so consumed stays 0 otherwise. The text
      // after it is the value.
      if (std::sscanf(line.c_str(), "#w%dc%d=%n", &writer, &slot, &consumed) != 2 ||
          consumed == 0) {
        return Fail(board_, "a line no writer wrote: " + line);
      }
      const int channel = writer * kChannelsPerWriter + slot;
      const auto save = SaveNumberOf(std::string_view(line).substr(consumed));
      // A channel that appears twice in one file fails here as well.
      if (!save || found.count(channel)) return Fail(board_, "a torn or repeated line: " + line);
      found[channel] = *save;
    }
    // Every channel is reported, absent ones as nullopt, so a channel that drops out of a later
    // file fails as vanished.
    for (int channel = 0; channel < kChannels; ++channel) {
      auto entry = found.find(channel);
      See(channel, entry == found.end() ? std::nullopt : std::optional<int>(entry->second), "file");
    }
  }

 private:
  Board& board_;
  std::map<int, int> lastSeen_;  // -1 until seen
};

int RunReader(Board& board, int reader) {
  ReaderView view(board);
  while (!board.writersDone.load()) {
    view.CheckFile();
    // Reader r checks channels r, r + 3, r + 6 and so on, so the three readers share the 32
    // channels between them.
    for (int channel = reader; channel < kChannels; channel += kReaders) {
      view.CheckByCommand(channel);
    }
    if (board.failures.load() > 0) break;
  }
  return 0;
}

class ConcurrentStore : public testing::StoreTest {};

TEST_F(ConcurrentStore, EightWritersLoseNothingAndReadersNeverSeeAHalfWrittenFile) {
  // The store starts with only the fixed lines, so any channel line in it comes from a writer.
  testing::WriteFile(IniFile(), kHead + kSeed + kTail);
  testing::SharedObject<Board> board;

  std::vector<pid_t> readers, writers;
  for (int reader = 0; reader < kReaders; ++reader) {
    // Readers start first so that they watch from the first Saves. StartChild forks at once, so
    // each child keeps the value that reader had at that moment.
    readers.push_back(testing::StartChild([&] { return RunReader(*board, reader); }));
  }
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.push_back(testing::StartChild([writer] { return RunWriter(writer); }));
  }
  for (pid_t writer : writers) EXPECT_EQ(testing::WaitForChild(writer), 0);
  // Set only after every writer has exited; each reader then finishes its current pass and
  // returns.
  board->writersDone = true;
  for (pid_t reader : readers) EXPECT_EQ(testing::WaitForChild(reader), 0);

  EXPECT_EQ(board->failures.load(), 0) << board->firstFailure;
  EXPECT_GT(board->filesRead.load(), 0);
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int slot = 0; slot < kChannelsPerWriter; ++slot) {
      const int lastSave = kSavesPerWriter - kChannelsPerWriter + slot;
      EXPECT_EQ(LoadLine(Channel(writer, slot)), Value(lastSave));
    }
  }
  const std::string content = testing::ReadFile(IniFile());
  EXPECT_EQ(content.substr(0, kHead.size() + kSeed.size()), kHead + kSeed);
  EXPECT_EQ(content.substr(content.size() - kTail.size()), kTail);
  // No temporary file may be left once every writer has exited.
  EXPECT_FALSE(std::filesystem::exists("distance.ini.tmp"));

  // The figures are appended to figures.txt only when DISTLINE_FIGURES_DIR is set.
  testing::RecordFigure("concurrent_writers", kWriters);
  testing::RecordFigure("concurrent_saves", kWriters * kSavesPerWriter);
  testing::RecordFigure("concurrent_readers", kReaders);
  testing::RecordFigure("reader_commands", board->commandsRun.load());
  testing::RecordFigure("reader_file_reads", board->filesRead.load());
}

}  // namespace
}  // namespace distance

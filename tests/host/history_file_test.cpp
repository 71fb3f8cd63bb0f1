#include "host/core/history_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "host/core/history_format.h"

namespace distline {
namespace {

namespace fs = std::filesystem;

// A book with a bit of everything the file must carry: CP932 maps (with
// 0x5C, a backslash, as a second byte), tabs and line breaks in outside
// text, every kind of entry.
HistoryBook SampleBook() {
  HistoryBook book;
  book.Record("#room", {HistoryEntry::Kind::Command, 1765767845, "ann", "!set,A-5m-B", "",
                        "A-5m-B"});
  book.Record("#room", {HistoryEntry::Kind::Topic, 1765767900, "bob",
                        "Break,\tback in 10\r\nminutes \\o/", "A-5m-B", ""});
  book.Record("#room", {HistoryEntry::Kind::Undo, 1765767960, "ann", "!undo", "", "A-5m-B"});
  book.Record("#日本", {HistoryEntry::Kind::Command, -5, "太郎", "#左，３",
                        "\x95\x5C-3m-B", "\x95\x5C/B"});
  HistoryEntry pass{HistoryEntry::Kind::Command, 1765768000, "ann", "!next", "A-5m-B",
                    "A-5m-B"};
  pass.orderBefore = "R1 >A B";
  pass.orderAfter = "R1 A >B";
  book.Record("#room", pass);
  HistoryEntry ended{HistoryEntry::Kind::Command, 1765768100, "太郎", "#終了", "\x95\x5C/B", ""};
  ended.orderBefore = "R3 表 >B";
  book.Record("#日本", ended);
  HistoryEntry byIdentity{HistoryEntry::Kind::Command, 1765768200, "bob", "!left,1", "A-5m-B",
                         "A-4m-B"};
  byIdentity.identity = "~bob@h\xC3\xA9.example bob";  // a host that is no UTF-8
  book.Record("#room", byIdentity);
  book.ChooseLabel("#room", {"ann"}, "Ann the Bold");
  book.ChooseLabel("#日本", {"太郎"}, "表");
  book.ChooseLabel("#room", {"", "~carol@h2"}, "Carol");  // away
  return book;
}

void ExpectSameBooks(const HistoryBook& read, const HistoryBook& written) {
  ASSERT_EQ(read.channels().size(), written.channels().size());
  for (const auto& [channel, history] : written.channels()) {
    SCOPED_TRACE(channel);
    const ChannelHistory* found = read.Find(channel);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->entries, history.entries);
    EXPECT_EQ(found->labels, history.labels);
  }
}

TEST(HistoryFormat, WhatIsWrittenReadsBackTheSame) {
  const HistoryBook book = SampleBook();
  const std::string text = WriteHistoryText(book);
  ExpectSameBooks(ReadHistoryText(text), book);
  EXPECT_LE(text.size(), book.Cost() + kHistoryHeaderCost);
  // One record a line, and the CP932 maps only as escapes.
  EXPECT_NE(text.find("distline-history\t2\n"), std::string::npos);
  EXPECT_NE(text.find("entry\t-5\tcommand\t太郎\t#左，３\t\\x95\\\\-3m-B\t\\x95\\\\/B\n"),
            std::string::npos);
  EXPECT_NE(text.find("Break,\\tback in 10\\r\\nminutes \\\\o/"), std::string::npos);
  // The turn orders follow the maps, only on entries that have one.
  EXPECT_NE(text.find("\tA-5m-B\tA-5m-B\tR1 >A B\tR1 A >B\n"), std::string::npos);
  EXPECT_NE(text.find("\t\tR3 表 >B\t\n"), std::string::npos);
  // The identity after them (the orders empty), its bytes above 0x7F as
  // escapes; a label's after the label.
  EXPECT_NE(text.find("\tA-5m-B\tA-4m-B\t\t\t~bob@h\\xC3\\xA9.example bob\n"),
            std::string::npos);
  EXPECT_NE(text.find("label\t\tCarol\t~carol@h2\n"), std::string::npos);
  EXPECT_NE(text.find("label\tann\tAnn the Bold\n"), std::string::npos);
}

TEST(HistoryFormat, AnEntryWithoutOrdersReadsAsOneWithNone) {
  const HistoryBook book = ReadHistoryText(
      "distline-history\t1\nchannel\t#room\n"
      "entry\t1\tcommand\tann\t!set,A-5m-B\t\tA-5m-B\n"
      "entry\t2\tcommand\tann\t!next\tA-5m-B\tA-5m-B\tR1 >A B\tR1 A >B\n");
  const auto& entries = book.Find("#room")->entries;
  ASSERT_EQ(entries.size(), 2U);
  EXPECT_EQ(entries[0].orderAfter, "");
  EXPECT_EQ(entries[1].orderBefore, "R1 >A B");
  EXPECT_EQ(entries[1].orderAfter, "R1 A >B");
  EXPECT_THROW(ReadHistoryText("distline-history\t1\nchannel\t#room\n"
                               "entry\t2\tcommand\tann\t!next\tA\tB\tR1 >A B\n"),
               HistoryFormatError);
}

TEST(HistoryFormat, EscapesRoundTrip) {
  const struct {
    std::string bytes;
    bool map;
    std::string escaped;
  } rows[] = {
      {"", false, ""},
      {"plain A-5m-B", true, "plain A-5m-B"},
      {"a\tb\\c\n\r", false, "a\\tb\\\\c\\n\\r"},
      {std::string("\0\x1B\x7F", 3), false, "\\x00\\x1B\\x7F"},
      {"日本", false, "日本"},
      {"\x93\xFA", true, "\\x93\\xFA"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.escaped);
    EXPECT_EQ(EscapeHistoryField(row.bytes, row.map), row.escaped);
    EXPECT_EQ(UnescapeHistoryField(row.escaped), row.bytes);
  }
  EXPECT_EQ(UnescapeHistoryField("\\x4a\\x4A"), "JJ");
}

TEST(HistoryFormat, TextsTheWriterWouldNotWriteAreRefused) {
  const std::string head = "distline-history\t1\n";
  const struct {
    std::string text;
    const char* problem;
  } rows[] = {
      {"", "no \"distline-history\" line"},
      {"# only a comment\n", "no \"distline-history\" line"},
      {"[Distance]\n#room=A-5m-B\n", "line 1: not a distline history file"},
      {"distline-history\t3\n", "line 1: format version 3 is not known"},
      {head + "batch\t0\tcbf29ce484222325\n", "line 2: a batch in a version 1 file"},
      {head + "entry\t1\tcommand\ta\t!x\t\tA\n", "line 2: \"entry\" before any \"channel\""},
      {head + "channel\t#r\nentry\t1\tcommand\ta\t!x\tA\n", "line 3: \"entry\" needs 6 fields, not 5"},
      {head + "channel\t#r\nentry\tsoon\tcommand\ta\t!x\t\tA\n", "line 3: \"soon\" is no time"},
      {head + "channel\t#r\nentry\t1\tredo\ta\t!x\t\tA\n", "line 3: unknown kind of entry"},
      {head + "channel\t#r\nentry\t1\tcommand\ta\t!x\t\t\\q\n", "line 3: unknown escape \\q"},
      {head + "channel\t#r\nentry\t1\tcommand\ta\t!x\t\t\\x4\n", "line 3: \\x needs two hex"},
      {head + "channel\t#r\nlabel\ta\t\n", "line 3: a label the host would not keep"},
      {head + "channel\t#r\nlabel\t\tA\t\n", "line 3: a label of nobody"},
      {head + "channel\t#r\nlabel\ta\tA\t~a@h\tx\n", "line 3: \"label\" needs 2 fields, not 4"},
      {head + "channel\t#r\nentry\t1\tcommand\ta\t!x\t\tA\t\t\t" +
           std::string(kMaxHistoryIdentityBytes + 1, 'h') + "\n",
       "line 3: an entry the host would not keep"},
      {head + "channel\t#r\nchannel\t#r\n", "line 3: channel #r appears twice"},
      {head + "channel\t#r\nmap\tA-5m-B\n", "line 3: unknown record \"map\""},
      {head + "channel\t#r\nentry\t1\tcommand\ta\t!x\t\t" +
           std::string(kMaxHistoryMapBytes + 1, 'A') + "\n",
       "line 3: an entry the host would not keep"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 80));
    try {
      ReadHistoryText(row.text);
      ADD_FAILURE() << "read without complaint";
    } catch (const HistoryFormatError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(row.problem, 0), 0u) << error.what();
    }
  }
  // Comments, blank lines and CRLF line ends are fine.
  const HistoryBook book =
      ReadHistoryText("# hand-edited\r\n\r\n" + head + "channel\t#r\r\nlabel\tann\tAnn\r\n");
  EXPECT_EQ(book.LabelOf("#r", {"ann"}), "Ann");
}

// The book after a change of #room and the loss of #日本, as batches carry it.
HistoryBook ChangedBook() {
  HistoryBook book = SampleBook();
  book.Record("#room", {HistoryEntry::Kind::Command, 1765768000, "cy", "!left,1,B", "A-5m-B",
                        "A-4m-B"});
  book.Forget("#日本");
  return book;
}

TEST(HistoryFormat, BatchesReplaceTheirChannelsAndALastOneCutShortIsLeftOut) {
  const std::string whole = WriteHistoryText(SampleBook());
  const std::string batch = WriteHistoryBatch(ChangedBook(), {"#room", "#日本"});
  const HistoryText read = ReadHistoryFileText(whole + batch);
  ExpectSameBooks(read.book, ChangedBook());
  EXPECT_EQ(read.snapshotBytes, whole.size());
  EXPECT_FALSE(read.tornTail);
  // Any part of the batch, or the batch with a byte changed, leaves the
  // book as the whole text holds it.
  std::string changed = whole + batch;
  changed[changed.size() - 3] ^= 0x01;
  for (const std::string& text : {whole + batch.substr(0, 5), whole + batch.substr(0, 30),
                                  whole + batch.substr(0, batch.size() - 1), changed}) {
    SCOPED_TRACE(text.substr(whole.size()));
    const HistoryText torn = ReadHistoryFileText(text);
    ExpectSameBooks(torn.book, SampleBook());
    EXPECT_TRUE(torn.tornTail);
  }
}

class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) /
              ("history_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  void WriteFile(const std::string& bytes) const {
    std::ofstream(folder_ / kHistoryFileName, std::ios::binary) << bytes;
  }

  fs::path folder_;
};

TEST_F(HistoryFileTest, SurvivesARestart) {
  HistoryFile file(folder_);
  HistoryLoad first = file.Load(0);
  EXPECT_FALSE(first.problem);
  EXPECT_TRUE(first.book.channels().empty());
  const HistoryBook book = SampleBook();
  ASSERT_EQ(file.Save(book), std::nullopt);
  ASSERT_EQ(file.Save(book), std::nullopt);  // over an existing file

  HistoryFile again(folder_);
  const HistoryLoad loaded = again.Load(0);
  EXPECT_FALSE(loaded.problem);
  ExpectSameBooks(loaded.book, book);
  // No temporary file is left behind.
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"channel-history.txt"});
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HistoryFileTest, AChangeIsAppendedAndTheFileIsWrittenAnewNowAndThen) {
  HistoryFile file(folder_);
  ASSERT_FALSE(file.Load(0).problem);
  ASSERT_EQ(file.Append(SampleBook(), {"#room"}), std::nullopt);  // no file yet: a whole one
  const std::string whole = ReadWhole(file.path());
  EXPECT_EQ(whole, WriteHistoryText(SampleBook()));
  ASSERT_EQ(file.Append(ChangedBook(), {"#room", "#日本"}), std::nullopt);
  const std::string appended = ReadWhole(file.path());
  EXPECT_EQ(appended.substr(0, whole.size()), whole);  // the rest is not written again
  HistoryFile again(folder_);
  ExpectSameBooks(again.Load(0).book, ChangedBook());
  // The file stays within twice what it holds.
  HistoryBook book = ChangedBook();
  for (int n = 0; n < 300; ++n) {
    book.Record("#room", {HistoryEntry::Kind::Command, n, "cy", "!left,1,B", "A-5m-B", "A-4m-B"});
    ASSERT_EQ(again.Append(book, {"#room"}), std::nullopt);
    ASSERT_LE(fs::file_size(again.path()), 2 * kMinHistoryJournalBytes + 4096);
  }
  ExpectSameBooks(HistoryFile(folder_).Load(0).book, book);
}

TEST_F(HistoryFileTest, AnAppendCutShortIsLeftOutAndTheFileWrittenAnew) {
  HistoryFile file(folder_);
  ASSERT_EQ(file.Save(SampleBook()), std::nullopt);
  ASSERT_EQ(file.Append(ChangedBook(), {"#room", "#日本"}), std::nullopt);
  const std::string text = ReadWhole(file.path());
  WriteFile(text.substr(0, text.size() - 7));
  HistoryFile again(folder_);
  const HistoryLoad load = again.Load(0);
  EXPECT_FALSE(load.problem);
  ExpectSameBooks(load.book, SampleBook());
  ASSERT_EQ(again.Append(ChangedBook(), {"#room"}), std::nullopt);
  EXPECT_EQ(ReadWhole(again.path()), WriteHistoryText(ChangedBook()));
  // A file of the first version is read, and written anew at the first change.
  std::string first = WriteHistoryText(SampleBook());
  first.replace(first.find("history\t2"), 9, "history\t1");
  WriteFile(first);
  HistoryFile old(folder_);
  ExpectSameBooks(old.Load(0).book, SampleBook());
  ASSERT_EQ(old.Append(ChangedBook(), {"#room", "#日本"}), std::nullopt);
  EXPECT_EQ(ReadWhole(old.path()), WriteHistoryText(ChangedBook()));
}

TEST_F(HistoryFileTest, KeepsThePermissionsOfTheFileItReplaces) {
  HistoryFile file(folder_);
  ASSERT_EQ(file.Save(SampleBook()), std::nullopt);
  struct stat status {};
  ASSERT_EQ(::stat(file.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);  // a first file is the host's own
  ASSERT_EQ(::chmod(file.path().c_str(), 0640), 0);
  ASSERT_EQ(file.Save(SampleBook()), std::nullopt);
  ASSERT_EQ(::stat(file.path().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// A file that cannot be read costs the history, never the host: it is
// moved aside for a person to look at, and the next save starts afresh.
TEST_F(HistoryFileTest, AnUnreadableFileIsSetAsideAndReported) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"another program's file", "[Distance]\n#room=A-5m-B\n", "not a distline history file"},
      {"a newer format", "distline-history\t9\n", "format version 9 is not known"},
      {"cut off in an escape", "distline-history\t1\nchannel\t#r\nlabel\tann\tA\\", "backslash"},
      {"too large", std::string(kMaxHistoryFileBytes + 1, '#'), "it is larger than"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFile(row.bytes);
    HistoryFile file(folder_);
    const HistoryLoad load = file.Load(1765767845);  // 2025-12-15T03:04:05Z
    ASSERT_TRUE(load.problem);
    EXPECT_NE(load.problem->find(row.reason), std::string::npos) << *load.problem;
    EXPECT_TRUE(load.book.channels().empty());
    ASSERT_TRUE(load.setAside);
    EXPECT_EQ(load.setAside->filename(), "channel-history.txt.unreadable-20251215T030405Z");
    EXPECT_EQ(fs::file_size(*load.setAside), row.bytes.size());
    EXPECT_FALSE(fs::exists(file.path()));
    EXPECT_EQ(file.Save(SampleBook()), std::nullopt);
    EXPECT_FALSE(HistoryFile(folder_).Load(0).problem);
    fs::remove(*load.setAside);
  }
}

// Two unreadable files set aside in the same second are both kept: the
// second gets a name of its own, and so does a third.
TEST_F(HistoryFileTest, NoSetAsideCopyIsReplaced) {
  const std::string base = "channel-history.txt.unreadable-20251215T030405Z";
  const std::vector<std::string> expected{base, base + "-2", base + "-3"};
  for (std::size_t copy = 0; copy < expected.size(); ++copy) {
    WriteFile("unreadable copy " + std::to_string(copy) + "\n");
    const HistoryLoad load = HistoryFile(folder_).Load(1765767845);
    ASSERT_TRUE(load.setAside);
    EXPECT_EQ(load.setAside->filename(), expected[copy]);
  }
  for (std::size_t copy = 0; copy < expected.size(); ++copy) {
    std::stringstream kept;
    kept << std::ifstream(folder_ / expected[copy]).rdbuf();
    EXPECT_EQ(kept.str(), "unreadable copy " + std::to_string(copy) + "\n");
  }
}

// Only the temporary files a killed writer of the host left are removed
// at start: the exact name shape, a regular file of this user with no
// other name. A person's files that look a little like one stay, and so
// does anything a link leads to.
TEST_F(HistoryFileTest, OnlyTheHostsOwnLeftoversAreRemoved) {
  const std::string ours = "channel-history.txt.being-written-by-distline-";
  const fs::path victim = folder_ / "victim.txt";
  const struct {
    std::string name;
    bool removed;
    void (*plant)(const fs::path& path, const fs::path& victim);
  } rows[] = {
      {ours + "a8Zq01", true, nullptr},
      {"channel-history.txt.backup", false, nullptr},
      {"channel-history.txt.old001", false, nullptr},
      {"channel-history.txt.Ab12Cd", false, nullptr},
      {ours + "a8Zq0", false, nullptr},     // one short
      {ours + "a8Zq012", false, nullptr},   // one more
      {ours + "a8Zq0-", false, nullptr},    // not a letter or digit
      {ours + "link01", false,
       [](const fs::path& path, const fs::path& v) { fs::create_symlink(v, path); }},
      {ours + "hard01", false,
       [](const fs::path& path, const fs::path& v) { fs::create_hard_link(v, path); }},
      {ours + "fold01", false,
       [](const fs::path& path, const fs::path&) { fs::create_directory(path); }},
  };
  std::ofstream(victim) << "the user's own words\n";
  for (const auto& row : rows) {
    if (row.plant) {
      row.plant(folder_ / row.name, victim);
    } else {
      std::ofstream(folder_ / row.name) << "a person's file\n";
    }
  }
  const HistoryLoad load = HistoryFile(folder_).Load(0);
  EXPECT_FALSE(load.problem);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fs::exists(fs::symlink_status(folder_ / row.name)), !row.removed);
  }
  std::stringstream kept;
  kept << std::ifstream(victim).rdbuf();
  EXPECT_EQ(kept.str(), "the user's own words\n");
}

TEST_F(HistoryFileTest, ADirectoryInItsPlaceIsSetAside) {
  // Not a regular file; left there, a save could never rename over it.
  fs::create_directories(folder_ / kHistoryFileName / "inside");
  HistoryFile file(folder_);
  const HistoryLoad load = file.Load(0);
  ASSERT_TRUE(load.problem);
  EXPECT_NE(load.problem->find("not a regular file"), std::string::npos) << *load.problem;
  // It was moved aside, so a save can write the file.
  ASSERT_TRUE(load.setAside);
  EXPECT_TRUE(fs::is_directory(*load.setAside));
  EXPECT_EQ(file.Save(SampleBook()), std::nullopt);
}

TEST_F(HistoryFileTest, AFileThatCannotBeMovedAsideIsNotOverwritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores the folder's permissions";
  WriteFile("not a history\n");
  ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);  // no renames in the folder
  HistoryFile file(folder_);
  const HistoryLoad load = file.Load(0);
  ASSERT_EQ(::chmod(folder_.c_str(), 0700), 0);
  ASSERT_TRUE(load.problem);
  EXPECT_NE(load.problem->find("nor moved aside"), std::string::npos) << *load.problem;
  EXPECT_FALSE(load.setAside);
  EXPECT_TRUE(file.Save(SampleBook()));
  std::stringstream kept;
  kept << std::ifstream(file.path()).rdbuf();
  EXPECT_EQ(kept.str(), "not a history\n");
}

TEST_F(HistoryFileTest, AFolderItCannotWriteInIsReported) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores the folder's permissions";
  HistoryFile file(folder_);
  ASSERT_EQ(::chmod(folder_.c_str(), 0500), 0);
  const auto problem = file.Save(SampleBook());
  ASSERT_EQ(::chmod(folder_.c_str(), 0700), 0);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("cannot create a file in"), std::string::npos) << *problem;
}

// The book a writer saves the n-th time: #room holds the changes up to n,
// each leaving the map "A-<i>m-B", and a filler channel makes the file
// big enough to be caught in the middle of a write.
HistoryBook NthBook(int n) {
  HistoryBook book;
  for (int i = std::max(1, n - 19); i <= n; ++i) {
    book.Record("#room", {HistoryEntry::Kind::Command, i, "ann", "!right,1",
                          "A-" + std::to_string(i - 1) + "m-B", "A-" + std::to_string(i) + "m-B"});
  }
  for (int i = 0; i < 20; ++i) {
    book.Record("#filler", {HistoryEntry::Kind::Command, i, "bob", "!set," + std::string(300, 'F'),
                            std::string(300, '\x81'), std::string(300, '\x82')});
  }
  return book;
}

// Writers killed with SIGKILL at random moments: the file always reads,
// and holds one whole book a writer saved, never a mix or a part of one.
TEST_F(HistoryFileTest, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  constexpr int kKills = 40;
  std::mt19937 random(std::random_device{}());
  // A save flushes the file and the folder to disk, which takes a few
  // milliseconds: the kills fall within the next few saves.
  std::uniform_int_distribution<int> delay(0, 5000);
  int killsDuringAWrite = 0;
  for (int round = 0; round < kKills; ++round) {
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(saved[0]);
      HistoryFile file(folder_);
      for (int n = 1;; ++n) {
        if (file.Save(NthBook(round * 1'000'000 + n))) ::_exit(1);
        // Tells the test that a first save is done, however slow the start.
        if (n == 1 && ::write(saved[1], "s", 1) != 1) ::_exit(1);
      }
    }
    ::close(saved[1]);
    char signal = 0;
    const bool started = ::read(saved[0], &signal, 1) == 1;
    ::close(saved[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(started && WIFSIGNALED(status)) << "the writer failed on its own";
    SCOPED_TRACE("after kill " + std::to_string(round + 1));

    for (const auto& name : FilesInFolder()) killsDuringAWrite += name != kHistoryFileName;
    const HistoryLoad load = HistoryFile(folder_).Load(0);
    ASSERT_FALSE(load.problem) << *load.problem;
    const ChannelHistory* room = load.book.Find("#room");
    ASSERT_NE(room, nullptr);
    ASSERT_FALSE(room->entries.empty());
    // One whole book: the newest change and the 19 before it, in order.
    const std::int64_t newest = room->entries.back().time;
    ASSERT_EQ(room->entries.size(), static_cast<std::size_t>(std::min<std::int64_t>(20, newest)));
    std::int64_t time = newest - static_cast<std::int64_t>(room->entries.size());
    for (const auto& entry : room->entries) {
      EXPECT_EQ(entry.time, ++time);
      EXPECT_EQ(entry.after, "A-" + std::to_string(entry.time) + "m-B");
    }
    EXPECT_EQ(load.book.Find("#filler")->entries.size(), 20u);
    // The temporary files of killed writers are gone after the load.
    const auto files = FilesInFolder();
    EXPECT_EQ(files, std::vector<std::string>{"channel-history.txt"});
  }
  ::testing::Test::RecordProperty("kills_during_a_write", killsDuringAWrite);
}

}  // namespace
}  // namespace distline

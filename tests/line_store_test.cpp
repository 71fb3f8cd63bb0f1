// The line store through Save and the commands that read it.
#include <optional>
#include <thread>

#include "exports_fixture.h"
#include "store/ini_text.h"
#include "store/line_store.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace distance {
namespace {

using testing::CallExport;
using testing::CallSave;

class LineStore : public testing::StoreTest {
 protected:
  // Windows (as emulated by Wine) rewrites the whole file in a tidied form;
  // only our own profile layer promises every other line byte for byte.
  void ExpectFileOnOurLayer([[maybe_unused]] const std::string& expected) {
#ifndef _WIN32
    EXPECT_EQ(testing::ReadFile(IniFile()), expected);
#endif
  }
  void ExpectOtherEntriesKept() {
    const std::string content = testing::ReadFile(IniFile());
    EXPECT_EQ(ini::FindValue(content, "Players", "alice"), "fighter");
    EXPECT_EQ(ini::FindValue(content, "Notes", "#room"), "elsewhere");
    EXPECT_EQ(LoadLine("#old"), "A-3m-B");
  }
};

TEST_F(LineStore, SaveRecordsOrRemovesTheChannelsLine) {
  const struct {
    std::string text;
    std::string stored;  // "" when the key must be gone
  } rows[] = {
      {"gm #room A-5m-B", "A-5m-B"},
      {"gm #room A-5m-B turn 3", "A-5m-B"},
      {"  gm   #room  A-5m-B", "A-5m-B"},
      {"gm #room A", ""},
      {"gm #room Welcome-back", "Welcome-back"},
      {"gm #room Welcome to the game", ""},
      {"gm #room", ""},  // an emptied topic
      // Characters who all stand together: "/" and no "-".
      {"gm #room [A/B]", "[A/B]"},
      {"gm #room A/B", "A/B"},
      {"gm #room A/B/C", "A/B/C"},
      {"gm #room [A", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    CallSave("gm #room Old-1m-Line");
    CallSave(row.text);
    EXPECT_EQ(LoadLine("#room"), row.stored);
  }
}

TEST_F(LineStore, WritesTheWindowsLayout) {
  CallSave("gm #room A-5m-B-10m-C");
  CallSave("gm #hall X-1m-Y");
  EXPECT_EQ(testing::ReadFile(IniFile()), "[Distance]\r\n#room=A-5m-B-10m-C\r\n#hall=X-1m-Y\r\n");
}

TEST_F(LineStore, ChannelsAreIndependentKeys) {
  Store("#one", "A-1m-B");
  Store("#two", "C-2m-D");
  Store("#one", "gone");
  EXPECT_EQ(LoadLine("#one"), "");
  EXPECT_EQ(LoadLine("#two"), "C-2m-D");
  EXPECT_EQ(LoadLine("#never"), "");
}

TEST_F(LineStore, NoFileReadsAsNoLineAndSaveWithoutChannelWritesNothing) {
  EXPECT_EQ(LoadLine("#room"), "");
  CallSave("gm");
  CallSave("");
  CallSave("gm #room nothing");  // removing from a missing file creates none
  EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

TEST_F(LineStore, KeysMatchWithoutRegardToCase) {
  Store("#Room", "A-5m-B");
  EXPECT_EQ(LoadLine("#ROOM"), "A-5m-B");
  Store("#room", "C-1m-D");
  EXPECT_EQ(LoadLine("#Room"), "C-1m-D");
  EXPECT_EQ(testing::ReadFile(IniFile()), "[Distance]\r\n#Room=C-1m-D\r\n");
  // The second byte of a two-byte character never folds: 82 41 is not 82 61.
  Store("#\x82\x41", "K-1m-L");
  EXPECT_EQ(LoadLine("#\x82\x61"), "");
  EXPECT_EQ(LoadLine("#\x82\x41"), "K-1m-L");
}

TEST_F(LineStore, KeepsAWindowsWrittenFileIntact) {
  const std::string before =
      "; battle of the ford\r\n[Players]\r\nalice=fighter\r\n\r\n[DISTANCE]\r\n"
      "#old = \"A-3m-B\" \r\n#room=X-1m-Y\r\nnot a key line\r\n\r\n[Notes]\r\n#room=elsewhere\r\n";
  testing::WriteFile(IniFile(), before);
  EXPECT_EQ(LoadLine("#old"), "A-3m-B");
  Store("#room", "A-5m-B");
  Store("#new", "N-2m-M");
  ExpectOtherEntriesKept();
  EXPECT_EQ(LoadLine("#room"), "A-5m-B");
  EXPECT_EQ(LoadLine("#new"), "N-2m-M");
  ExpectFileOnOurLayer(
      "; battle of the ford\r\n[Players]\r\nalice=fighter\r\n\r\n[DISTANCE]\r\n"
      "#old = \"A-3m-B\" \r\n#room=A-5m-B\r\nnot a key line\r\n#new=N-2m-M\r\n\r\n"
      "[Notes]\r\n#room=elsewhere\r\n");
  Store("#new", "none");
  Store("#room", "none");
  ExpectOtherEntriesKept();
  EXPECT_EQ(LoadLine("#room"), "");
  EXPECT_EQ(LoadLine("#new"), "");
  ExpectFileOnOurLayer(
      "; battle of the ford\r\n[Players]\r\nalice=fighter\r\n\r\n[DISTANCE]\r\n"
      "#old = \"A-3m-B\" \r\nnot a key line\r\n\r\n[Notes]\r\n#room=elsewhere\r\n");
}

TEST_F(LineStore, ALongValueIsReadCutTo4095Bytes) {
  const std::string line = "A-1m-" + std::string(4995, 'B');
  testing::WriteFile(IniFile(), "[Distance]\r\n#room=" + line + "\r\n");
  EXPECT_EQ(LoadLine("#room"), line.substr(0, 4095));
  // The command works on the cut line: the label is cut with it.
  EXPECT_EQ(CallExport(Dist, "gm #room x,A," + line.substr(5, 4090)),
            "NOTICE #room \x8B\x97\x97\xA3:1m");
}

// A command reads the store a block at a time: a store many blocks long
// reads as a whole, whether the line stands in the first block, across two,
// behind a line longer than a block, or in a UTF-8 file.
TEST_F(LineStore, AStoreOfManyReadBlocksReadsAsAWhole) {
  std::string channels;
  for (int i = 0; i < 6000; ++i) {
    channels += "#t" + std::to_string(i) + "=A-" + std::to_string(i) + "m-B\r\n";
  }
  const std::string longComment = "; " + std::string(100 * 1024, 'x') + "\r\n";
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string file;
    const char* channel;
    std::string line;  // "" for none
  } rows[] = {
      {"in the first block", "[Distance]\r\n" + channels, "#t3", "A-3m-B"},
      {"in the last block", "[Distance]\r\n" + channels, "#t5999", "A-5999m-B"},
      {"somewhere between", "[Distance]\r\n" + channels, "#t2718", "A-2718m-B"},
      {"missing", "[Distance]\r\n" + channels, "#none", ""},
      {"after its section", "[Distance]\r\n" + channels + "[Other]\r\n#x=C-1m-D\r\n", "#x",
       ""},
      {"the last line without its end", "[Distance]\r\n" + channels + "#z=C-2m-D", "#z", "C-2m-D"},
      {"behind a line longer than a block", "[Distance]\r\n" + longComment + channels, "#t4000",
       "A-4000m-B"},
      {"in a UTF-8 file", bom + "[Distance]\r\n" + channels, "#t4321", "A-4321m-B"},
      {"a section header across two blocks",
       longComment.substr(0, 32 * 1024 - 5) + "\r\n[Distance]\r\n#a=E-1m-F\r\n", "#a",
       "E-1m-F"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::WriteFile(IniFile(), row.file);
    EXPECT_EQ(LoadLine(row.channel), row.line);
    const std::string_view text =
        std::string_view(row.file).substr(row.file.starts_with(bom) ? bom.size() : 0);
    EXPECT_EQ(ini::FindValue(text, "Distance", row.channel).value_or(""), row.line);
  }
}

// Save in a store many read blocks long changes the channel's line alone,
// byte for byte as the edit of the whole text does: the line replaced in
// place or removed, a new line behind the section's last, a new section at
// the end; in a UTF-8 file, behind a line longer than a block, and where
// nothing changes.
TEST_F(LineStore, SaveInAStoreOfManyReadBlocksChangesItsLineAlone) {
  std::string channels;
  for (int i = 0; i < 6000; ++i) {
    channels += "#t" + std::to_string(i) + "=A-" + std::to_string(i) + "m-B\r\n";
  }
  const std::string section = "[Distance]\r\n" + channels;
  const std::string other = "\r\n[Other]\r\n#x=C-1m-D\r\n";
  const std::string longComment = "; " + std::string(100 * 1024, 'x') + "\r\n";
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* name;
    std::string file;
    const char* channel;
    const char* line;  // "" removes it
  } rows[] = {
      {"replaced in the first block", section, "#t3", "Z-1m-Y"},
      {"replaced in the last block", section, "#t5999", "Z-2m-Y"},
      {"removed", section, "#t3000", ""},
      {"added at the end of the file", section, "#new", "Z-3m-Y"},
      {"added behind the section's last line", section + other, "#new", "Z-4m-Y"},
      {"added to a last line without its end", section + "#z=C-2m-D", "#new", "Z-5m-Y"},
      {"a new section", "[Other]\r\n" + channels, "#new", "Z-6m-Y"},
      {"unchanged", section, "#t4000", "A-4000m-B"},
      {"behind a line longer than a block", "[Distance]\r\n" + longComment + channels, "#t4000",
       "Z-7m-Y"},
      {"in a UTF-8 file", bom + section, "#t4321", "Z-8m-Y"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::WriteFile(IniFile(), row.file);
    const std::string_view mark = row.file.starts_with(bom) ? std::string_view(bom) : "";
    const std::string expected =
        std::string(mark) +
        ini::SetValue(std::string_view(row.file).substr(mark.size()), "Distance", row.channel,
                      *row.line ? std::optional<std::string_view>(row.line) : std::nullopt);
    CallSave(std::string("gm ") + row.channel + " " + row.line);
    ExpectFileOnOurLayer(expected);
    EXPECT_EQ(LoadLine(row.channel), row.line);
  }
}

// The profile read takes one pair of matching quotation marks off a value;
// Save writes a quoted line inside one more pair, so it comes back whole,
// and a file written before reads as it did.
TEST_F(LineStore, AQuotedLineKeepsItsQuotes) {
  const struct {
    std::string line;
    std::string inFile;  // the key's line in the file
  } rows[] = {
      {"\"Red\"-10m-\"Blue\"", "#q=\"\"Red\"-10m-\"Blue\"\""},
      {"'A'-5m-'B'", "#q=''A'-5m-'B''"},
      {"\"A-5m-B", "#q=\"A-5m-B"},  // one quotation mark: stored as it is
      {"\"A-5m-B'", "#q=\"A-5m-B'"},
      {"'A'-5m-B", "#q='A'-5m-B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    Store("#q", row.line);
    EXPECT_EQ(LoadLine("#q"), row.line);
    // A zero move publishes the stored line as it is.
    EXPECT_EQ(CallExport(Move, "gm #q go,0,Z"), "TOPIC #q " + row.line);
    EXPECT_EQ(testing::ReadFile(IniFile()), "[Distance]\r\n" + row.inFile + "\r\n");
  }
  // A file written by an older build, which stored the line unquoted.
  testing::WriteFile(IniFile(), "[Distance]\r\n#q=\"Red\"-10m-\"Blue\"\r\n");
  EXPECT_EQ(LoadLine("#q"), "Red\"-10m-\"Blue");
}

// A line that the read would give back cut (it takes at most 4095 bytes,
// and under Windows a quoted value one byte less) is not stored over the
// channel's line: Save leaves that as it was.
TEST_F(LineStore, ALineTooLongToReadBackKeepsTheStoredLine) {
  // "A-1m-" and one label of B bytes that fills the line to `length` bytes.
  auto lineOf = [](std::size_t length) { return "A-1m-" + std::string(length - 5, 'B'); };
  auto quotedLineOf = [](std::size_t length) {
    return "\"A-1m-" + std::string(length - 7, 'B') + "\"";
  };
  const struct {
    std::string line;
    bool stored;
  } rows[] = {
      {lineOf(4094), true},       {lineOf(4095), true},        {lineOf(4096), false},
      {lineOf(6677), false},      {quotedLineOf(4094), true},  {quotedLineOf(4095), false},
      {quotedLineOf(4096), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.line.size()) + " bytes" +
                 (row.line.front() == '"' ? ", quoted" : ""));
    Store("#room", "Good-5m-Line");
    Store("#room", row.line);
    const std::string expected = row.stored ? row.line : "Good-5m-Line";
    EXPECT_EQ(LoadLine("#room"), expected);
    if (row.stored) {
      // The last label comes back whole: the distance to it is known.
      const std::size_t label = row.line.find_last_of('-') + 1;
      const std::string last = row.line.substr(label);
      const std::string first = row.line.substr(0, row.line.find('-'));
      EXPECT_EQ(CallExport(Dist, "gm #room x," + first + "," + last),
                "NOTICE #room \x8B\x97\x97\xA3:1m");
    } else {
      EXPECT_EQ(CallExport(Dist, "gm #room x,Good,Line"), "NOTICE #room \x8B\x97\x97\xA3:5m");
    }
  }
  // A topic with no line in it still removes the line, however long.
  Store("#room", std::string(5000, 'T'));
  EXPECT_EQ(LoadLine("#room"), "");
}

// A file saved by a text editor with a UTF-8 byte-order mark holds UTF-8
// text: the profile functions read and write it in UTF-8 and keep the mark,
// and its lines reach the library in Shift-JIS.
TEST_F(LineStore, AFileWithAUtf8ByteOrderMarkIsReadAndWrittenInUtf8) {
  const std::string bom = "\xEF\xBB\xBF";
  // 戦: 90 ED in Shift-JIS, E6 88 A6 in UTF-8.
  const std::string battleCp932 = "\x90\xED", battleUtf8 = "\xE6\x88\xA6";
  const std::string file = bom + "[Distance]\r\n#a=A-1m-B\r\n#j=" + battleUtf8 + "-1m-B\r\n";
  testing::WriteFile(IniFile(), file);
  EXPECT_EQ(LoadLine("#a"), "A-1m-B");
  EXPECT_EQ(LoadLine("#j"), battleCp932 + "-1m-B");
  EXPECT_EQ(CallExport(Dist, "gm #j x," + battleCp932 + ",B"), "NOTICE #j \x8B\x97\x97\xA3:1m");

  const struct {
    std::string name, before, channel, line, after;
  } rows[] = {
      {"added lines are UTF-8", file, "#s", battleCp932 + "-2m-D",
       file + "#s=" + battleUtf8 + "-2m-D\r\n"},
      {"a channel in Shift-JIS", file, "#" + battleCp932, "C-2m-D",
       file + "#" + battleUtf8 + "=C-2m-D\r\n"},
      {"no section yet", bom + "; comment\r\n", "#b", "C-2m-D",
       bom + "; comment\r\n[Distance]\r\n#b=C-2m-D\r\n"},
      {"the mark alone", bom, "#b", "C-2m-D", bom + "[Distance]\r\n#b=C-2m-D\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    testing::WriteFile(IniFile(), row.before);
    Store(row.channel, row.line);
    EXPECT_EQ(LoadLine(row.channel), row.line);
    EXPECT_EQ(testing::ReadFile(IniFile()), row.after);
  }

  // Bytes that are no UTF-8 read as one "?" each, a character beyond
  // U+FFFF (here U+1F600) as two.
  testing::WriteFile(IniFile(), bom + "[Distance]\r\n#a=" + battleCp932 +
                                    "-1m-B\r\n#b=\xF0\x9F\x98\x80-1m-B\r\n");
  EXPECT_EQ(LoadLine("#a"), "?" "?-1m-B");
  EXPECT_EQ(LoadLine("#b"), "?" "?-1m-B");
}

// Channel names that would add sections or keys to the file, or reach
// another channel's line, are never written and never read.
TEST_F(LineStore, RefusesNamesThatWouldChangeTheFilesStructure) {
  Store("#a", "A-1m-B");
  const std::string before = testing::ReadFile(IniFile());
  const std::string channels[] = {"#a=b", "#a\rb", "#a\nb", "[Distance]", ";#a", "=#a", "\n[x]", "\t[x]", " \t;x"};
  for (const auto& channel : channels) {
    SCOPED_TRACE(channel);
    Store(channel, "X-9m-Y");
    EXPECT_EQ(LoadLine(channel), "");
  }
  CallSave("gm #a X-1m-Y\r\n[Evil]");  // a topic with a line break
  CallSave("gm #a X-1m-Y\n#b=Z-1m-W");
  EXPECT_EQ(testing::ReadFile(IniFile()), before);
  EXPECT_EQ(LoadLine("#a"), "A-1m-B");
}

TEST_F(LineStore, ConcurrentSavesFromThreadsLoseNothing) {
  constexpr int kThreads = 8, kSaves = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kSaves; ++i) {
        CallSave("gm #t" + std::to_string(t) + " A-" + std::to_string(i) + "m-B");
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(LoadLine("#t" + std::to_string(t)), "A-" + std::to_string(kSaves - 1) + "m-B");
  }
}

#ifndef _WIN32
TEST_F(LineStore, ConcurrentSavesFromProcessesLoseNothing) {
  constexpr int kProcesses = 4, kSaves = 50;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < kSaves; ++i) {
        CallSave("gm #p" + std::to_string(p) + " A-" + std::to_string(i) + "m-B");
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < kProcesses; ++p) {
    EXPECT_EQ(LoadLine("#p" + std::to_string(p)), "A-" + std::to_string(kSaves - 1) + "m-B");
  }
}

// A host names the store's folder in DISTANCE_STORE_DIR instead of changing
// its current directory. Only an absolute path names a folder; a relative
// one, or a folder that is not there, leaves the store unavailable rather
// than reading or writing a distance.ini somewhere else. An empty variable
// is no name: the current directory serves.
TEST_F(LineStore, TheEnvironmentNamesTheStoresFolder) {
  const std::filesystem::path named = directory_ / "named";
  std::filesystem::create_directory(named);
  std::filesystem::create_directory(directory_ / "relative");
  const struct {
    std::string name;
    std::string value;
    std::optional<std::filesystem::path> store;  // where the line goes; none: unavailable
  } rows[] = {
      {"an absolute folder", named.string(), named / "distance.ini"},
      {"the same with a slash behind it", named.string() + "/", named / "distance.ini"},
      {"a relative folder", "relative", std::nullopt},
      {"a relative folder with a dot", "./named", std::nullopt},
      {"a folder that is not there", (directory_ / "missing").string(), std::nullopt},
      {"a file, not a folder", (directory_ / "plain").string(), std::nullopt},
      {"empty", "", directory_ / "distance.ini"},
  };
  testing::WriteFile(directory_ / "plain", "[Distance]\r\n#room=P-1m-Q\r\n");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ::unsetenv(DISTANCE_STORE_DIR_VARIABLE);
    Store("#room", "Here-1m-Cwd");  // the current directory's line
    ASSERT_EQ(::setenv(DISTANCE_STORE_DIR_VARIABLE, row.value.c_str(), 1), 0);
    if (row.store) {
      EXPECT_EQ(IniFilePath(), row.store->string());
      Store("#room", "A-5m-B");
      EXPECT_EQ(LoadLine("#room"), "A-5m-B");
      EXPECT_EQ(CallExport(Move, "gm #room go,1,A"), "TOPIC #room A-4m-B");
      EXPECT_EQ(testing::ReadFile(*row.store), "[Distance]\r\n#room=A-5m-B\r\n");
    } else {
      Store("#room", "A-5m-B");
      EXPECT_EQ(LoadLine("#room"), "");
      EXPECT_EQ(CallExport(Move, "gm #room go,1,A"), "TOPIC #room ");  // no line read
    }
    EXPECT_FALSE(std::filesystem::exists(directory_ / "missing"));
    EXPECT_FALSE(std::filesystem::exists(directory_ / "relative" / "distance.ini"));
    EXPECT_EQ(testing::ReadFile(directory_ / "plain"), "[Distance]\r\n#room=P-1m-Q\r\n");
    if (row.value != "") {
      ::unsetenv(DISTANCE_STORE_DIR_VARIABLE);
      EXPECT_EQ(LoadLine("#room"), "Here-1m-Cwd") << "the current directory's line was touched";
    }
    std::filesystem::remove(named / "distance.ini");
  }
}

// The named folder is asked for on every call, like the current directory:
// a host that names another folder between calls reads another file.
TEST_F(LineStore, TheNamedFolderIsAskedForOnEveryCall) {
  for (const char* name : {"one", "two"}) {
    std::filesystem::create_directory(directory_ / name);
    ASSERT_EQ(::setenv(DISTANCE_STORE_DIR_VARIABLE, (directory_ / name).c_str(), 1), 0);
    Store("#room", std::string(name) + "-1m-B");
  }
  ASSERT_EQ(::setenv(DISTANCE_STORE_DIR_VARIABLE, (directory_ / "one").c_str(), 1), 0);
  EXPECT_EQ(LoadLine("#room"), "one-1m-B");
  ASSERT_EQ(::setenv(DISTANCE_STORE_DIR_VARIABLE, (directory_ / "two").c_str(), 1), 0);
  EXPECT_EQ(LoadLine("#room"), "two-1m-B");
  EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

// A current directory whose path does not fit the platform's limit makes
// the store unavailable: nothing is read or written.
TEST_F(LineStore, APathTooLongLeavesTheStoreUnavailable) {
  Store("#room", "A-5m-B");
  const std::string level(200, 'd');
  int depth = 0;
  while (std::filesystem::current_path().native().size() < 4200 || depth < 3) {
    std::filesystem::create_directory(level);
    ASSERT_EQ(chdir(level.c_str()), 0);
    ++depth;
    if (depth > 40) break;
  }
  Store("#room", "X-1m-Y");
  EXPECT_EQ(LoadLine("#room"), "");
  EXPECT_FALSE(std::filesystem::exists("distance.ini"));
  for (; depth > 0; --depth) {
    ASSERT_EQ(chdir(".."), 0);
    std::filesystem::remove(level);
  }
  EXPECT_EQ(LoadLine("#room"), "A-5m-B");
}
#endif

}  // namespace
}  // namespace distance

// The host decides some things before it calls the library: which channels
// it plays in, which label a command left without one uses, which labels a
// map holds, which commands it refuses, what the store keeps of a line.
// Each of those is a rule of the library's as well. These tables run both
// sides, the host's rule and the real libdistance in a folder of its own,
// and fail the moment the two disagree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/channel_key.h"
#include "host/core/charset.h"
#include "host/core/command_text.h"
#include "host/core/library_loader.h"
#include "host/core/line_text_reader.h"
#include "host/core/command_checks.h"
#include "host/core/reply.h"
#include "host/core/store_rules.h"
#include "host/core/trigger_table.h"
#include "host/core/typed_map.h"
#include "tests/host/temporary_folder_test.h"

namespace distline {
namespace {

namespace fs = std::filesystem;

class HostRulesContract : public TemporaryFolderTest {
 protected:

  // Save with a CP932 channel and topic word.
  void Save(std::string_view channel, std::string_view topic) const {
    library_.Save("gm " + std::string(channel) + " " + std::string(topic));
  }
  // The channel's stored line in normal form, as the next command reads it.
  std::string Stored(std::string_view channel) const {
    return std::string(Call(CommandExport::Move, "gm", channel, "look,0").TextCp932());
  }
  Reply Call(CommandExport command, std::string_view nick, std::string_view channel,
             std::string_view word) const {
    return ReadReply(library_.Call(
        command, std::string(nick) + " " + std::string(channel) + " " + std::string(word)));
  }
  // The line in the library's normal form (Set reads no store).
  std::string Normal(std::string_view line) const {
    return std::string(Call(CommandExport::Set, "gm", "#n", "x," + std::string(line)).TextCp932());
  }
  // Every label Range finds on the stored line of `channel`, taken from the
  // widest window around its first label.
  std::vector<std::string> RangeLabels(std::string_view channel, std::string_view first) const {
    const Reply reply =
        Call(CommandExport::Range, "gm", channel, "x,2147483647," + std::string(first));
    std::string_view list = reply.TextUtf8();
    list.remove_prefix(std::min(list.find(':') + 1, list.size()));
    std::vector<std::string> labels;
    while (!list.empty()) {
      const std::size_t comma = std::min(list.find(','), list.size());
      labels.emplace_back(list.substr(0, comma));
      list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return labels;
  }

  const DistanceLibrary library_{REAL_LIBRARY_PATH};
};

// The file the host names as the store is the one Save writes.
TEST_F(HostRulesContract, TheStoreFileIsTheOneSaveWrites) {
  Save("#room", "A-5m-B");
  EXPECT_TRUE(fs::exists(folder_ / kStoreFileName));
  // Beside it at most files of its own, such as its lock.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_TRUE(entry.path().filename().string().starts_with(kStoreFileName)) << entry.path();
  }
}

// A channel the host accepts is one whose line Save keeps, and no other.
TEST_F(HostRulesContract, AChannelTheHostAcceptsIsOneSaveStores) {
  const char* channels[] = {"#room", "#練習", "&a[b];c", "#a=b", "#a\tb", "\t#a",  "#a\t",
                            "#a\v",  "[x]",   ";x",      "#a;b", "#[b",   "#a\rb", "#a\nb"};
  for (const char* channel : channels) {
    SCOPED_TRACE(channel);
    const std::string key = Utf8ToCp932(channel);
    Save(key, "A-5m-B");
    const bool stored = Stored(key) == "A-5m-B";
    EXPECT_EQ(!StoreKeyProblem(channel).has_value(), stored);
  }
}

// What the host expects the store to keep of a topic's first word is what
// Save keeps: the file holds it afterwards, or holds no line of the channel.
TEST_F(HostRulesContract, TheLineTheHostExpectsStoredIsTheOneSaveKeeps) {
  const char* topics[] = {"A-5m-B",     "A/B",  "[A/B]", "A", "Welcome", "Welcome-back",
                          "太郎-3m-花", "太郎", "/",     "-", "[A]"};
  for (const char* topic : topics) {
    SCOPED_TRACE(topic);
    Save("#room", "X-1m-Y");
    Save("#room", Utf8ToCp932(topic));
    std::ifstream file(folder_ / kStoreFileName, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(StoreKeepsLine(topic),
              content.find("#room=" + Utf8ToCp932(topic)) != std::string::npos);
    EXPECT_EQ(StoreKeepsLine(topic), content.find("#room=") != std::string::npos);
  }
}

// The label a command left without one takes, read off the line Add makes.
TEST_F(HostRulesContract, TheDefaultLabelIsTheLibrarysOwn) {
  const char* nicks[] = {"abcdef", "a", "gm", "Bob", "太郎", "a太", "ｱｲｳ", "ｱ太", "太a"};
  for (const char* nick : nicks) {
    SCOPED_TRACE(nick);
    Save("#room", "Z-10m-Y");
    const Reply added = Call(CommandExport::Add, Utf8ToCp932(nick), "#room", "x,3,");
    const std::string line(added.TextUtf8());
    ASSERT_TRUE(line.starts_with("Z-3m-") && line.ends_with("-7m-Y")) << line;
    EXPECT_EQ(DefaultLabel(nick), line.substr(5, line.size() - 10));
  }
}

// The labels the host reads from a map are those Range finds on it, in line
// order. The host reads the map as a channel shows it, which is the
// library's normal form of whatever was given.
TEST_F(HostRulesContract, TheLabelsTheHostReadsAreTheOnesRangeFinds) {
  const char* lines[] = {"A-5m-[B/C]-2m-D", "A/B-3m-C", "[A/B]-3m-C",  "A/[B/C]",
                         "A--5m-B",         "A-xm-B",   "A-5-B",       "A-5m-B-",
                         "-A-5m-B",         "A-5m-B]",  "[A-5m-B",     "太郎-3m-[花/子]",
                         "A-0m-B-0m-C",     "A-5m-A",   "B-3m-A-2m-C", "A-+3m-B"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const std::string normal = Normal(Utf8ToCp932(line));
    // A map of one label ("-A-5m-B" reads as the label "5m") is not kept, so
    // no command ever reads it.
    if (!StoreKeepsLine(normal)) continue;
    Save("#room", normal);
    const std::vector<std::string> labels = ReadLineLabels(Cp932ToUtf8(normal));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels, RangeLabels("#room", Utf8ToCp932(labels.front())));
    for (const std::string& label : labels) {
      EXPECT_NE(Call(CommandExport::Range, "gm", "#room", "x,0," + Utf8ToCp932(label)).TextUtf8(),
                "範囲:")
          << label;
    }
  }
}

// A command the host refuses is one the library would answer without
// effect: the map stays as it was, or a query names a label it does not
// find. A command the host lets through changes the map or answers about
// labels that are there.
TEST_F(HostRulesContract, TheHostRefusesWhatTheLibraryWouldLeaveUndone) {
  const TriggerTable triggers = TriggerTable::Defaults();
  const std::string map = "A-5m-[B/C]-10m-gm";
  const struct {
    const char* nick;
    const char* word;
  } rows[] = {
      {"gm", "!left,5,A"},  {"gm", "!left,5,Z"},  {"gm", "!left,5"},      {"pc", "!left,5"},
      {"gm", "!left,,A"},   {"gm", "!left,x,A"},  {"gm", "!right,+3m,B"}, {"gm", "!right,3,B/C"},
      {"gm", "!add,5,Q"},   {"gm", "!del,C"},     {"gm", "!del,Z"},       {"gm", "!del"},
      {"pc", "!del"},       {"gm", "!del,[B"},    {"gm", "!melee,A,B"},   {"gm", "!melee,Z,B"},
      {"gm", "!melee,A,Z"}, {"gm", "!melee,A"},   {"gm", "!release,B"},   {"gm", "!release,Z"},
      {"gm", "!dist,A,C"},  {"gm", "!dist,A"},    {"pc", "!dist,A"},      {"gm", "!dist,Z,A"},
      {"gm", "!dist,A,Z"},  {"gm", "!range,5,B"}, {"gm", "!range,5"},     {"pc", "!range,5"},
      {"gm", "!range,5,Z"}, {"gm", "!range,-5,A"}, {"gm", "!range,-0,B"}, {"gm", "!release,A"},
      {"gm", "!release,gm"}, {"gm", "!release"}, {"gm", "!melee,A,A"}, {"gm", "!melee,gm"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.nick) + " " + row.word);
    const std::optional<CommandRequest> request =
        MakeRequest(triggers, row.nick, "#room", row.word);
    ASSERT_TRUE(request);
    Save("#room", map);
    const bool refused =
        CheckCommand(request->action, row.nick, row.word, std::optional<std::string_view>(map))
            .has_value();
    const Reply reply = ReadReply(library_.Call(request->command, request->commandText));
    bool undone = false;
    if (reply.kind == ReplyKind::Topic) {
      undone = reply.TextCp932() == map;
    } else {
      // The labels of the map stand at different places, so a distance of
      // 0 means a label was not found; an empty range list, the same.
      undone = reply.TextUtf8() == "距離:0m" || reply.TextUtf8() == "範囲:";
    }
    EXPECT_EQ(refused, undone) << reply.utf8;
  }
}

// A typed map the host lets through is one the library reads as the host
// says: the same labels, byte for byte as typed, at the same places.
TEST_F(HostRulesContract, ATypedMapTheHostLetsThroughIsReadAsTheHostSays) {
  const char* maps[] = {"A-5m-B",          "A-5-B",           "A-+3m-B",       "Orc-５ｍ-Bob",
                        "ゴブリン-１０ｍ-アン-５ｍ-ボブ", "A/B-3m-C",   "[A/B]-3m-C",
                        "A-5m-[B/C]-2m-D", "X/[T/U]-5m-Y",    "A-5m-2-3m-B",   "太郎-3m-[花/子]",
                        "A---5m--B",       "Ｏｒｃ-1m-Orc",  "Goblin-1-5m-Bob", "Orc-5m-Bob-",
                        "[Orc/Bob",        "Orc-1m-Orc",      "A-5m-B-C",      "A-5m-3m-B",
                        "A-5m-[B]",        "Orc/Bob]",        "-A-5m-B"};
  std::size_t through = 0;
  for (const char* typed : maps) {
    SCOPED_TRACE(typed);
    const std::string read = ReadTypedMap(typed);
    if (FindMapMistake(read)) continue;
    ++through;
    const std::string normal = Cp932ToUtf8(Normal(Utf8ToCp932(read)));
    const auto hostPlaces = ReadLinePlaces(read);
    const auto libraryPlaces = ReadLinePlaces(normal);
    ASSERT_EQ(hostPlaces.size(), libraryPlaces.size()) << normal;
    for (std::size_t place = 0; place < hostPlaces.size(); ++place) {
      EXPECT_EQ(hostPlaces[place].position, libraryPlaces[place].position) << normal;
      EXPECT_EQ(hostPlaces[place].names, libraryPlaces[place].names) << normal;
    }
  }
  EXPECT_EQ(through, 13u);  // the refused ones are the last nine
}

}  // namespace
}  // namespace distline

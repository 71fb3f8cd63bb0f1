/*
 * Checks how the library's query answers are read, how the command that asked them is read, and
 * how the two together are shown. ReadDistanceAnswer and ReadRangeAnswer each accept only their
 * own form. ReadQueryAsked recovers the labels and metres from the CP932 command text.
 * PresentQueryAnswer joins the answer and the command into one sentence in the channel's language,
 * or gives nothing when the answer is not of the command's kind.
 */
#include "host/core/query_answer.h"

#include <gtest/gtest.h>

#include "host/core/charset.h"

namespace distline {
namespace {

TEST(QueryAnswer, ReadsTheLibrarysAnswers) {
  // A distance needs digits and a final m with no sign, and it must fit: 2147483647 is read, while
  // 99999999999 is refused. A range answer may list nobody, and empty items between commas are
  // dropped.
  const struct {
    const char* text;
    std::optional<std::int64_t> metres;
    std::optional<std::vector<std::string>> labels;
  } rows[] = {
      {"距離:0m", 0, std::nullopt},
      {"距離:15m", 15, std::nullopt},
      {"距離:2147483647m", 2147483647, std::nullopt},
      {"距離:m", std::nullopt, std::nullopt},
      {"距離:7", std::nullopt, std::nullopt},
      {"距離:-7m", std::nullopt, std::nullopt},
      {"距離:99999999999m", std::nullopt, std::nullopt},
      {"範囲:", std::nullopt, std::vector<std::string>{}},
      {"範囲:A", std::nullopt, std::vector<std::string>{"A"}},
      {"範囲:A,B,太郎", std::nullopt, std::vector<std::string>{"A", "B", "太郎"}},
      // An entry without a name inside the window gives an empty item.
      {"範囲:,A,", std::nullopt, std::vector<std::string>{"A"}},
      {"hello", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ReadDistanceAnswer(row.text), row.metres);
    EXPECT_EQ(ReadRangeAnswer(row.text), row.labels);
  }
}

TEST(QueryAnswer, ReadsWhatTheCommandAsked) {
  // A missing or empty second label for a distance comes from the nick's first two bytes, so 太郎
  // gives 太. Everything after the first label's comma stays one label. Range metres read as 0 when
  // empty, ignore a trailing m and clamp to the 32-bit signed range.
  const struct {
    CommandExport command;
    const char* commandText;  // UTF-8 here, sent as CP932
    const char* first;
    const char* second;
    std::int64_t metres;
  } rows[] = {
      {CommandExport::Dist, "gm #room !dist,Orc,Bob", "Orc", "Bob", 0},
      // The second label left out is the nick's first two bytes.
      {CommandExport::Dist, "Bobby #room !dist,Orc", "Orc", "Bo", 0},
      {CommandExport::Dist, "Bobby #room !dist,Orc,", "Orc", "Bo", 0},
      {CommandExport::Dist, "太郎 #room #距離,Orc", "Orc", "太", 0},
      {CommandExport::Dist, "gm #room !dist,Orc,B,C", "Orc", "B,C", 0},
      {CommandExport::Range, "gm #room !range,5,Orc", "Orc", "", 5},
      {CommandExport::Range, "Bobby #room !range,10", "Bo", "", 10},
      {CommandExport::Range, "gm #room !range,,Orc", "Orc", "", 0},
      {CommandExport::Range, "gm #room !range,5m,Orc", "Orc", "", 5},
      {CommandExport::Range, "gm #room !range,-3,Orc", "Orc", "", -3},
      {CommandExport::Range, "gm #room !range,99999999999,Orc", "Orc", "", 2147483647},
      {CommandExport::Range, "gm #room !range,-99999999999,Orc", "Orc", "", -2147483648LL},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.commandText);
    // The text is converted to CP932 first, because ReadQueryAsked reads the command as the
    // library receives it.
    const QueryAsked asked = ReadQueryAsked(row.command, Utf8ToCp932(row.commandText));
    EXPECT_EQ(asked.first, row.first);
    EXPECT_EQ(asked.second, row.second);
    EXPECT_EQ(asked.metres, row.metres);
  }
}

TEST(QueryAnswer, SaysWhatWasMeasuredInTheChannelsLanguage) {
  // The centre label of a range is left out of the list, and "nobody" is shown when it was the
  // only one. The last three rows pair an answer with the wrong kind of command, so nothing is
  // returned.
  const struct {
    CommandExport command;
    const char* commandText;
    const char* reply;
    Language language;
    std::optional<std::string> shown;
  } rows[] = {
      {CommandExport::Dist, "gm #room !dist,Orc,Bob", "距離:7m", Language::English,
       "Orc ↔ Bob: 7 m"},
      {CommandExport::Dist, "gm #room #距離,Orc,Bob", "距離:7m", Language::Japanese,
       "距離 Orc–Bob: 7m"},
      {CommandExport::Dist, "太郎 #room #距離,Orc", "距離:0m", Language::Japanese,
       "距離 Orc–太: 0m"},
      {CommandExport::Range, "Orcus #room !range,5", "範囲:Bob,Or,Ann", Language::English,
       "Within 5 m of Or: Bob, Ann"},
      {CommandExport::Range, "gm #room !range,5,Orc", "範囲:Orc", Language::English,
       "Within 5 m of Orc: nobody"},
      {CommandExport::Range, "gm #room #範囲,5,Orc", "範囲:Bob,Orc,Ann", Language::Japanese,
       "範囲 Orc から 5m 以内: Bob、Ann"},
      {CommandExport::Range, "gm #room #範囲,5,Orc", "範囲:Orc", Language::Japanese,
       "範囲 Orc から 5m 以内: なし"},
      // Members of one melee group are listed, the markers never were.
      {CommandExport::Range, "gm #room !range,3,B", "範囲:B,C", Language::English,
       "Within 3 m of B: C"},
      // An answer that does not read as one is shown as the library wrote it.
      {CommandExport::Dist, "gm #room !dist,Orc,Bob", "範囲:A", Language::English, std::nullopt},
      {CommandExport::Range, "gm #room !range,5,Orc", "距離:5m", Language::English, std::nullopt},
      {CommandExport::Move, "gm #room !left,5,Orc", "距離:5m", Language::English, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.commandText);
    EXPECT_EQ(PresentQueryAnswer(row.command, Utf8ToCp932(row.commandText), row.reply,
                                 row.language),
              row.shown);
  }
}

}  // namespace
}  // namespace distline

/*
 * Tests the help built from a trigger table. HelpLines gives console text with one padded line per
 * bound action, an example and the action's other words. HelpItems gives chat items headed by
 * HelpHeading. JoinToFit packs items into lines under a size limit. A table shows only the actions
 * bound in it, and an empty one gives no items.
 */
#include "host/core/help_text.h"
#include "host/core/text_catalogue.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

TEST(HelpText, ConsoleLinesListEveryActionWithAnExample) {
  const std::string help = HelpLines(TriggerTable::Defaults(), Language::English);
  EXPECT_NE(help.find("  !left,metres[,label]      move a label towards the start of the line, "
                      "e.g. !left,5,Bob (also #左)\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("  !help                     list these commands (also #ヘルプ)\n"),
            std::string::npos)
      << help;
  // Each action in AllActions must show its summary in the default table's help, in English and in
  // Japanese.
  for (const auto& info : AllActions()) {
    EXPECT_NE(help.find(info.summary), std::string::npos) << info.name;
  }
  const std::string japanese = HelpLines(TriggerTable::Defaults(), Language::Japanese);
  // A Japanese help names the fields in Japanese too.
  EXPECT_NE(japanese.find("  #左,メートル[,ラベル]     ラベルを線の始まりの方へ動かす、例 #左,5,Bob "
                          "(別名 !left)\n"),
            std::string::npos)
      << japanese;
  for (const auto& info : AllActions()) {
    EXPECT_NE(japanese.find(info.summaryJapanese), std::string::npos) << info.name;
  }
}

TEST(HelpText, ShowsTheWordsOfACustomTable) {
  TriggerTable table;
  table.Bind("#設定", Action::Set);
  table.Bind("!s", Action::Set);
  table.Bind("#削除", Action::Delete);
  // Set has two words, so the word in the help's own language leads: !s in English and #設定 in
  // Japanese, with the other after "also" or "別名"; Delete, with one word, has no such note.
  table.Bind("!aide", Action::Help);
  // English words lead in an English help; double-width words take two
  // columns each, and the summaries line up.
  EXPECT_EQ(HelpLines(table, Language::English),
            "  !s,line                   set the whole line, e.g. "
            "!s,Orc-5m-[Bob/Ann]-2m-Eve (also #設定)\n"
            "  #削除[,label]             take a label off the line, e.g. #削除,Orc\n"
            "  !aide                     list these commands\n");
  EXPECT_EQ(HelpItems(table, Language::Japanese),
            (std::vector<std::string>{
                HelpHeading(Language::Japanese),
                "#設定,Orc-5m-[Bob/Ann]-2m-Eve: 距離線を丸ごと設定する (別名 !s)",
                "#削除,Orc: ラベルを線から外す",
                "!aide: このコマンド一覧を出す",
            }));
  // An empty table gives no items, not even the heading.
  EXPECT_TRUE(HelpItems(TriggerTable(), Language::English).empty());
}

TEST(HelpText, ItemsAreJoinedToFitALineCutOnlyBetweenThem) {
  // "aa | bb" is exactly 7 bytes, so it fits; adding " | cc" would not, so "cc" starts a new line.
  EXPECT_EQ(JoinToFit({"aa", "bb", "cc"}, " | ", 7), (std::vector<std::string>{"aa | bb", "cc"}));
  // An item longer than the limit still gets a line of its own, uncut.
  EXPECT_EQ(JoinToFit({"aaaaaaaaaa", "b"}, " | ", 7),
            (std::vector<std::string>{"aaaaaaaaaa", "b"}));
  EXPECT_TRUE(JoinToFit({}, " | ", 7).empty());
  // Measured as the network sends them: two bytes a character here.
  const SentSize doubled = [](const std::string& text) { return text.size() * 2; };
  // Doubled, "aa | bb" measures 14: it fits a limit of 14 but not 13.
  EXPECT_EQ(JoinToFit({"aa", "bb"}, " | ", 14, doubled),
            (std::vector<std::string>{"aa | bb"}));
  EXPECT_EQ(JoinToFit({"aa", "bb"}, " | ", 13, doubled),
            (std::vector<std::string>{"aa", "bb"}));
}

}  // namespace
}  // namespace distline

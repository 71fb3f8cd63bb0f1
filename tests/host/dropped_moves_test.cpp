#include "host/core/dropped_moves.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

HistoryEntry Move(const char* nick, const char* command) {
  return {HistoryEntry::Kind::Command, 0, nick, command, "A-5m-B", "A-4m-B"};
}

TEST(DroppedMoves, NamesWhoAndWhichCommandWithinTheBound) {
  const std::vector<HistoryEntry> burst = {Move("bob", "!left,1"), Move("bob", "!left,1"),
                                           Move("ann", "!right,3")};
  std::vector<HistoryEntry> many;
  for (int i = 0; i < 30; ++i) many.push_back(Move(i % 2 ? "ann" : "bob", "!left,1"));
  const struct {
    const char* name;
    std::vector<HistoryEntry> moves;
    std::size_t maxBytes;
    Language language;
    std::string expected;
  } rows[] = {
      {"none", {}, 200, Language::English, ""},
      {"a run counted", burst, 200, Language::English, "bob !left,1 ×2, ann !right,3"},
      {"in Japanese", burst, 200, Language::Japanese, "bob !left,1 ×2、ann !right,3"},
      {"the same command apart is two runs",
       {Move("bob", "!left,1"), Move("ann", "!right,3"), Move("bob", "!left,1")},
       200,
       Language::English,
       "bob !left,1, ann !right,3, bob !left,1"},
      {"cut with the count of the rest", many, 30, Language::English,
       "bob !left,1, ann !left,1 and 28 more"},
      {"cut in Japanese", many, 30, Language::Japanese, "bob !left,1、ann !left,1、ほか28件"},
      {"nothing fits", burst, 5, Language::English, "and 3 more"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DroppedMovesList(row.moves, row.maxBytes, row.language), row.expected) << row.name;
  }
}

}  // namespace
}  // namespace distline

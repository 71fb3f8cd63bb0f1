/*
 * Tests reading and writing the turn segment, the text after a map in a topic, shaped as
 * "R<round>", labels with ">" before the acting one, an optional "…+N" count of left-out labels,
 * and an optional " | " followed by free notes. The reader accepts only the whole grammar, and
 * anything else stays notes. Composing and reading round-trip, and ComposeTurnSegmentToFit drops
 * labels behind a "…+N" mark until the text fits a byte budget measured by a WireLength function.
 */
#include "host/core/turn_segment.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

// leftOut is how many labels are not shown, written as "…+N"; 0 writes no mark.
TurnSegment Segment(std::vector<std::string> labels, int round, std::size_t acting,
                    std::size_t leftOut = 0) {
  return {TurnOrder{std::move(labels), round, acting}, leftOut};
}

// The rest is everything after the first " | ", byte for byte, so "a | b | c" keeps "b | c" and
// "R2 >Bob | " has an empty rest.
TEST(TurnSegment, ReadsTheSegmentAndKeepsTheRest) {
  const struct {
    const char* afterMap;
    TurnSegment segment;
    const char* rest;
  } rows[] = {
      {"R2 Orc >Bob Ann | round notes", Segment({"Orc", "Bob", "Ann"}, 2, 1), "round notes"},
      {"R2 Orc >Bob Ann", Segment({"Orc", "Bob", "Ann"}, 2, 1), ""},
      {"R1 >Orc", Segment({"Orc"}, 1, 0), ""},
      {"R9999 Orc >Bob", Segment({"Orc", "Bob"}, 9999, 1), ""},
      {"R2 >Bob …+3", Segment({"Bob"}, 2, 0, 3), ""},
      {"R2 Orc >Bob …+1 | notes | more", Segment({"Orc", "Bob"}, 2, 1, 1), "notes | more"},
      {"R12 アリス >ボブ", Segment({"アリス", "ボブ"}, 12, 1), ""},
      {"R3 >\\ 〜", Segment({"\\", "〜"}, 3, 0), ""},
      {"R2 >R2 R3", Segment({"R2", "R3"}, 2, 0), ""},                // labels that look like rounds
      {"R2 >Bob |  spaced  ", Segment({"Bob"}, 2, 0), " spaced  "},  // rest byte for byte
      {"R2 >Bob | ", Segment({"Bob"}, 2, 0), ""},
      {"R2  Orc   >Bob", Segment({"Orc", "Bob"}, 2, 1), ""},  // runs of spaces
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.afterMap);
    const auto read = ReadTurnSegment(row.afterMap);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->segment, row.segment);
    EXPECT_EQ(read->rest, row.rest);
  }
}

// Notes players type after a map must stay notes, and a segment that does
// not follow the grammar is not half read.
TEST(TurnSegment, TextThatIsNoSegmentStaysText) {
  // Each row breaks the grammar once. The round runs from 1 to 9999 without leading zeros, exactly
  // one label is acting, "…+N" needs N of at least 1 without leading zeros placed last and after
  // the acting label, and "|" needs a space on each side.
  const char* rows[] = {
      "",
      "round notes",
      "Round 2 tonight",
      "R2 tonight",  // no acting label
      "R2 Orc Bob",
      "R2 >Orc >Bob",  // two acting labels
      "R0 >Orc",
      "R02 >Orc",
      "R10000 >Orc",
      "R >Orc",
      "r2 >Orc",
      "R2x >Orc",
      "R-1 >Orc",
      " | R2 >Orc",  // the separator belongs to the caller
      "  R2 >Orc",   // a segment starts right after the separator
      "R2 >",
      "R2 > Orc",
      "R2 >>Orc",
      "R2 >Bob Bob",  // a label twice
      "R2 >Bob A-B",
      "R2 >Bob [A]",
      "R2 >Bob A=B",
      "R2 Orc >Bob Ann|notes",
      "R2 >Bob …+0",
      "R2 >Bob …+",
      "R2 >Bob …+3x",
      "R2 >Bob …+03",
      "R2 …+3 >Bob",  // the mark closes the segment, after the acting label
      "R2 >Bob …+3 Ann",
      "R2 >Bob …+201",  // more labels than an order holds
  };
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadTurnSegment(text).has_value());
  }
}

// Each text is checked both ways: composing the segment gives it, and reading it gives back the
// same segment and rest.
TEST(TurnSegment, ComposedSegmentsReadBack) {
  const struct {
    TurnSegment segment;
    const char* rest;
    const char* text;
  } rows[] = {
      {Segment({"Orc", "Bob", "Ann"}, 2, 1), "round notes", "R2 Orc >Bob Ann | round notes"},
      {Segment({"Orc", "Bob"}, 1, 0), "", "R1 >Orc Bob"},
      {Segment({"Bob"}, 2, 0, 3), "", "R2 >Bob …+3"},
      {Segment({"アリス", "ボブ"}, 5, 1, 2), "次は | 休憩", "R5 アリス >ボブ …+2 | 次は | 休憩"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ComposeTurnSegment(row.segment, row.rest), row.text);
    const auto read = ReadTurnSegment(row.text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->segment, row.segment);
    EXPECT_EQ(read->rest, row.rest);
  }
}

// Labels after the acting one go first, from the end; then those before it go, from the start. The
// acting label and the rest are always kept. "R2 Orc >Bob Ann Eve Kim" is 23 bytes; at 22, Eve and
// Kim give way to "…+2", with "…" counted as 3 UTF-8 bytes for 21. The smallest form, "R2 >Bob
// …+4", is 13 bytes, so a budget of 12 is refused. In CP932, "R1 >アリス ボブ" takes 15 bytes, while
// UTF-8 needs 20 and so must drop ボブ. A label CP932 cannot encode is refused whatever the budget.
TEST(TurnSegment, ATooLongSegmentLeavesOutLabelsBeforeItRefuses) {
  const TurnOrder fight{{"Orc", "Bob", "Ann", "Eve", "Kim"}, 2, 1};
  const TurnOrder lastActs{{"Orcish", "Bobbity", "Ann"}, 2, 2};
  const TurnOrder japanese{{"アリス", "ボブ"}, 1, 0};
  const TurnOrder unwritable{{"Orc", "😀"}, 1, 1};
  const struct {
    const char* name;
    const TurnOrder& order;
    const char* rest;
    std::size_t maxBytes;
    WireLength length;
    std::optional<std::string> text;
  } rows[] = {
      {"fits whole", fight, "", 23, Utf8WireLength, "R2 Orc >Bob Ann Eve Kim"},
      {"the last ones go first", fight, "", 22, Utf8WireLength, "R2 Orc >Bob Ann …+2"},
      {"then all after the acting one", fight, "", 17, Utf8WireLength, "R2 Orc >Bob …+3"},
      {"then those before it", fight, "", 16, Utf8WireLength, "R2 >Bob …+4"},
      {"the acting one alone", fight, "", 13, Utf8WireLength, "R2 >Bob …+4"},
      {"not even that: refused", fight, "", 12, Utf8WireLength, std::nullopt},
      {"the rest stays whole", fight, "notes", 31, Utf8WireLength,
       "R2 Orc >Bob Ann Eve Kim | notes"},
      {"labels go for the rest", fight, "notes", 30, Utf8WireLength, "R2 Orc >Bob Ann …+2 | notes"},
      {"the rest is never cut", fight, "a long note", 20, Utf8WireLength, std::nullopt},
      {"the acting one is last", lastActs, "", 21, Utf8WireLength, "R2 Bobbity >Ann …+1"},
      {"CP932 counts two bytes a kana", japanese, "", 19, Cp932WireLength, "R1 >アリス ボブ"},
      {"UTF-8 counts three", japanese, "", 19, Utf8WireLength, "R1 >アリス …+1"},
      {"CP932 cannot carry it", unwritable, "", 100, Cp932WireLength, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto text = ComposeTurnSegmentToFit(row.order, row.rest, row.maxBytes, row.length);
    EXPECT_EQ(text, row.text);
    if (!text) continue;
    // Any shortened text must fit under the same length function and still read as a segment with
    // the same acting label, and its shown and left-out labels must add up to the whole order.
    EXPECT_LE(row.length(*text), row.maxBytes);
    const auto read = ReadTurnSegment(*text);
    ASSERT_TRUE(read.has_value()) << "a shortened segment is still a segment";
    EXPECT_EQ(read->segment.shown.ActingLabel(), row.order.ActingLabel());
    EXPECT_EQ(read->segment.shown.labels.size() + read->segment.leftOut, row.order.labels.size());
    EXPECT_EQ(read->rest, row.rest);
  }
}

}  // namespace
}  // namespace distline

/*
 * Tests the line edits FindEntry, RemoveEntry, InsertEntry, MoveEntry and EraseEntry. Each case
 * builds a DistanceLine from its text form with MakeLine, applies one edit, and compares the
 * result with Describe's text. The table rows record the ordering rules: where equal positions go,
 * how entries cross group brackets, and where sums saturate.
 */
#include <gtest/gtest.h>

#include <functional>

#include "line/line_operations.h"
#include "line_text.h"

namespace distance {
namespace {

using testing::Describe;
using testing::MakeLine;

// Matching is exact and takes the first hit: "a" and "AB" never match "A", and the A at 9 is
// skipped.
TEST(FindEntry, FindsTheFirstEqualLabel) {
  DistanceLine line = MakeLine("A(0) a(5) AB(8) A(9)");
  EXPECT_EQ(FindEntry(line, "A"), line.begin());
  EXPECT_EQ(FindEntry(line, "AB")->position, 8);
  EXPECT_EQ(FindEntry(line, "C"), line.end());
  // "~(0)" stands for one entry with an empty label, so even "" is found.
  DistanceLine empty = MakeLine("~(0)");
  EXPECT_EQ(FindEntry(empty, ""), empty.begin());
}

// `operation` only names the row in the failure trace; `apply` edits the line built from `before`,
// and `after` is the expected Describe text.
struct OperationRow {
  std::string before;
  std::string operation;
  std::function<void(DistanceLine&)> apply;
  std::string after;
};

TEST(LineOperations, EditTheLine) {
  // The boolean picks the side of equal positions: true inserts before entries already at that
  // place, false after them, and group brackets count as such entries. MoveEntry adds its amount
  // to the position and re-sorts, e.g. B(10) moved by -15 lands at -5 ahead of A. A move that only
  // reaches a tie keeps its side.
  const OperationRow rows[] = {
      {"A(0) X(5) A(9)", "remove A", [](auto& l) { RemoveEntry(l, "A"); }, "X(5) A(9)"},
      {"A(0) B(10)", "remove C", [](auto& l) { RemoveEntry(l, "C"); }, "A(0) B(10)"},
      {"", "insert C 7", [](auto& l) { InsertEntry(l, "C", 7, true); }, "C(7)"},
      {"A(0) B(10)", "insert C 10 before", [](auto& l) { InsertEntry(l, "C", 10, true); }, "A(0) C(10) B(10)"},
      {"A(0) B(10)", "insert C 10 after", [](auto& l) { InsertEntry(l, "C", 10, false); }, "A(0) B(10) C(10)"},
      {"A(0) B(10)", "insert C -4", [](auto& l) { InsertEntry(l, "C", -4, false); }, "C(-4) A(0) B(10)"},
      {"A(0) B(10)", "insert C 25", [](auto& l) { InsertEntry(l, "C", 25, true); }, "A(0) B(10) C(25)"},
      {"X(0) [(10) A(10) B(10) ](10) Y(20)", "insert C 10 before", [](auto& l) { InsertEntry(l, "C", 10, true); },
       "X(0) C(10) [(10) A(10) B(10) ](10) Y(20)"},
      {"X(0) [(10) A(10) B(10) ](10) Y(20)", "insert C 10 after", [](auto& l) { InsertEntry(l, "C", 10, false); },
       "X(0) [(10) A(10) B(10) ](10) C(10) Y(20)"},
      {"A(0) [(5) B(5) C(8) ](8) D(10)", "insert X 6", [](auto& l) { InsertEntry(l, "X", 6, true); },
       "A(0) [(5) B(5) X(6) C(8) ](8) D(10)"},
      {"A(0) [(5) B(5) C(8) ](8) D(10)", "insert X 5 before", [](auto& l) { InsertEntry(l, "X", 5, true); },
       "A(0) X(5) [(5) B(5) C(8) ](8) D(10)"},
      {"A(0) [(5) B(5) C(8) ](8) D(10)", "insert X 5 after", [](auto& l) { InsertEntry(l, "X", 5, false); },
       "A(0) [(5) B(5) X(5) C(8) ](8) D(10)"},
      {"A(0) B(10)", "move A 15", [](auto& l) { MoveEntry(l, "A", 15); }, "B(10) A(15)"},
      {"A(0) B(10)", "move A 10", [](auto& l) { MoveEntry(l, "A", 10); }, "A(10) B(10)"},
      {"A(0) B(10)", "move B -10", [](auto& l) { MoveEntry(l, "B", -10); }, "A(0) B(0)"},
      {"A(0) B(10)", "move B -15", [](auto& l) { MoveEntry(l, "B", -15); }, "B(-5) A(0)"},
      {"A(0) B(0) C(0)", "move A 0", [](auto& l) { MoveEntry(l, "A", 0); }, "A(0) B(0) C(0)"},
      {"A(0) B(10)", "move C 5", [](auto& l) { MoveEntry(l, "C", 5); }, "A(0) B(10)"},
      {"X(0) [(10) A(10) B(10) ](10) Y(20)", "move A 5", [](auto& l) { MoveEntry(l, "A", 5); },
       "X(0) [(10) B(10) ](10) A(15) Y(20)"},
      {"X(0) [(10) A(10) B(10) ](10) Y(20)", "move X 10", [](auto& l) { MoveEntry(l, "X", 10); },
       "X(10) [(10) A(10) B(10) ](10) Y(20)"},
      {"X(0) [(10) A(10) B(10) ](10) Y(20)", "move Y -10", [](auto& l) { MoveEntry(l, "Y", -10); },
       "X(0) [(10) A(10) B(10) ](10) Y(10)"},
      {"A(0)", "move A 3", [](auto& l) { MoveEntry(l, "A", 3); }, "A(3)"},
      // New positions beyond the 32-bit range saturate.
      {"A(2147483640) B(2147483647)", "move A 100", [](auto& l) { MoveEntry(l, "A", 100); },
       "A(2147483647) B(2147483647)"},
      {"A(-2147483640) B(0)", "move B -2147483648", [](auto& l) { MoveEntry(l, "B", -2147483647 - 1); },
       "B(-2147483648) A(-2147483640)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.before + ": " + row.operation);
    DistanceLine line = MakeLine(row.before);
    row.apply(line);
    EXPECT_EQ(Describe(line), row.after);
  }
}

// Erasing B returns the iterator to C; erasing C, the last entry, returns end().
TEST(EraseEntry, ReturnsTheFollowingEntry) {
  DistanceLine line = MakeLine("A(0) B(1) C(2)");
  auto next = EraseEntry(line, std::next(line.begin()));
  EXPECT_EQ(next->label, "C");
  EXPECT_EQ(EraseEntry(line, next), line.end());
  EXPECT_EQ(Describe(line), "A(0)");
}

}  // namespace
}  // namespace distance

// Melee groups on lines alone: the group lookup, engaging and releasing,
// including lines with repeated labels or unbalanced markers.
#include <gtest/gtest.h>

#include "commands/group_lookup.h"
#include "commands/melee.h"
#include "commands/release.h"
#include "line_text.h"

namespace distance {
namespace {

using testing::Describe;
using testing::MakeLine;

TEST(FindGroup, FindsTheMembersOfALabelsGroup) {
  const struct {
    std::string line, name;
    LabelList expected;
  } rows[] = {
      {"P(0) [(5) T(5) U(5) ](5) Q(10)", "T", {"T", "U"}},
      {"P(0) [(5) T(5) U(5) ](5) Q(10)", "U", {"T", "U"}},
      {"P(0) [(5) T(5) U(5) ](5) Q(10)", "P", {"P"}},
      {"P(0) [(5) T(5) U(5) ](5) Q(10)", "Q", {"Q"}},
      {"P(0) [(5) T(5) U(5) ](5) Q(10)", "Z", {}},
      {"P(0) X(5) [(5) T(5) U(5) ](5)", "X", {"X"}},
      {"P(0) X(5) [(5) T(5) U(5) ](5)", "T", {"T", "U"}},
      {"P(0) [(5) T(5) U(5) ](5) Y(5)", "Y", {"Y"}},
      {"A(0) [(5) B(5) C(8) ](8)", "B", {"B"}},
      {"A(0) [(5) B(5) C(8) ](8)", "C", {"B", "C"}},
      // A closing marker that no opening marker precedes.
      {"P(0) A(5) B(5) ](5)", "A", {"A", "B"}},
      {"A(0) B(0) ](0)", "A", {"B"}},
      {"](0) A(0)", "]", {}},
      {"P(0) [(5) T(5) U(5) ](5)", "[", {"T", "U"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line + " / " + row.name);
    EXPECT_EQ(FindGroup(MakeLine(row.line), row.name), row.expected);
  }
}

// Lines whose groups cannot be told apart by label: engaging or releasing
// leaves them unchanged, and no character is ever lost.
TEST(MeleeOnUnsafeLines, LeaveTheLineUnchanged) {
  const struct {
    std::string line, target, actor;
  } rows[] = {
      {"P(0) [(5) A(5) B(5) ](5) A(9) T(10)", "T", "B"},  // a member repeated outside the group
      {"A(0) [(5) A(5) B(5) ](5) T(10)", "T", "B"},       // ... and before it
      {"P(0) A(5) B(5) ](5) T(10)", "T", "A"},            // "]" without "["
      {"A(0) B(5) C(5) ](5) T(9)", "T", "B"},             // group found at the start of the line
      {"P(0) [(5) A(5) B(5) ](5) T(9)", "[", "A"},        // the target is the group's own marker
      {"P(0) [(5) A(5) B(5) ](5) T(9)", "]", "A"},
      {"P(0) [(5) A(5) B(5) ](5) T(9) B(12)", "T", "B"},  // the actor repeated after the target
      // The actor's label ends in a lone lead byte, before a "]" that no "["
      // opens (a store on the Windows profile functions cannot keep such
      // bytes, so these lines are checked here rather than through Save).
      {"A\x82(0) B(0) ](0) T(5)", "T", "A\x82"},
      {"T(0) A\x82(5) B(5) ](5)", "T", "A\x82"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line + " / " + row.target + "," + row.actor);
    DistanceLine line = MakeLine(row.line);
    EngageEntry(line, row.target, row.actor);
    EXPECT_EQ(Describe(line), Describe(MakeLine(row.line)));
  }
}

TEST(ReleaseOnUnsafeLines, LeavesTheLineUnchanged) {
  const struct {
    std::string line, name;
  } rows[] = {
      {"P(0) [(5) A(5) B(5) ](5) A(9)", "B"},
      {"A(0) [(5) A(5) B(5) ](5)", "B"},
      {"P(0) A(5) B(5) ](5)", "A"},
      {"A(0) B(5) C(5) ](5)", "B"},
      {"[(0) A(0) B(0) ](0) [(5) A(5) C(5) ](5)", "C"},
      {"A\x82(0) B(0) ](0) T(5)", "A\x82"},
      {"T(0) A\x82(5) B(5) ](5)", "A\x82"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line + " / " + row.name);
    DistanceLine line = MakeLine(row.line);
    DissolveGroup(line, row.name);
    EXPECT_EQ(Describe(line), Describe(MakeLine(row.line)));
  }
}

TEST(EngageEntry, InsertsOnTheSideTheActorCameFrom) {
  const struct {
    std::string line, target, actor, after;
  } rows[] = {
      {"P(0) T(5) A(10)", "T", "A", "P(0) [(5) T(5) A(5) ](5)"},
      {"P(0) A(5) T(10)", "T", "A", "P(0) [(10) A(10) T(10) ](10)"},
      {"P(0) [(5) T(5) U(5) ](5) A(10)", "U", "A", "P(0) [(5) T(5) U(5) A(5) ](5)"},
      {"P(0) A(5) [(10) T(10) U(10) ](10)", "T", "A", "P(0) [(10) A(10) T(10) U(10) ](10)"},
      // A repeated label outside every group does not stop a safe edit.
      {"P(0) T(5) A(10) P(12)", "T", "A", "P(0) [(5) T(5) A(5) ](5) P(12)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line + " / " + row.target + "," + row.actor);
    DistanceLine line = MakeLine(row.line);
    EngageEntry(line, row.target, row.actor);
    EXPECT_EQ(Describe(line), row.after);
  }
}

}  // namespace
}  // namespace distance

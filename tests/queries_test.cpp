// Dist and Range through the exported functions.
#include "commands/queries.h"
#include "exports_fixture.h"
#include "line_text.h"

namespace distance {
namespace {

using testing::CallExport;

// Reply prefix for Dist: a notice to #room followed by the heading shown; each expected reply
// appends the distance and "m".
const std::string kDistance = "NOTICE #room \x8B\x97\x97\xA3:";  // 距離
const std::string kRange = "NOTICE #room \x94\xCD\x88\xCD:";     // 範囲

// One table row: the line stored for #room, the whole command text given to the export, and the
// exact reply expected.
struct QueryRow {
  std::string stored;
  std::string command;
  std::string reply;
};

class Queries : public testing::StoreTest {
 protected:
  // Each row stores its line before calling, so rows do not depend on one another.
  void Check(DistanceCommandFunction query, const std::vector<QueryRow>& rows) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.stored + " / " + row.command);
      Store("#room", row.stored);
      EXPECT_EQ(CallExport(query, row.command), row.reply);
    }
  }
};

// Unknown or differently cased labels, three labels, or an empty label all answer 0m. With one
// label, the distance is measured to the label "pc" (A-5m-pc-10m-C with C gives 10m).
TEST_F(Queries, Dist) {
  Check(Dist, {
      {"A-5m-B-10m-C", "pc1 #room x,A,C", kDistance + "15m"},
      {"A-5m-B-10m-C", "pc1 #room x,C,A", kDistance + "15m"},
      {"A-5m-B-10m-C", "pc1 #room x,B,B", kDistance + "0m"},
      {"A-5m-B-10m-C", "pc1 #room x,A,Z", kDistance + "0m"},
      {"A-5m-B-10m-C", "pc1 #room x,a,C", kDistance + "0m"},
      {"A-5m-B-10m-C", "pc1 #room x,A,B,C", kDistance + "0m"},
      {"A-5m-B-10m-C", "pc1 #room x,,C", kDistance + "0m"},
      {"A-5m-pc-10m-C", "pc1 #room x,C", kDistance + "10m"},
      {"A-5m-pc-10m-C", "pc1 #room x,C,", kDistance + "10m"},
      {"A-5m-pc-10m-C", "pc1 #room x,A,pc", kDistance + "5m"},
      {"A-5m-[B/C]-10m-D", "pc1 #room x,B,D", kDistance + "10m"},
      {"A-5m-[B/C]-10m-D", "pc1 #room x,B,C", kDistance + "0m"},
      {"A-5m-[B/C]-10m-D", "pc1 #room x,[,A", kDistance + "5m"},
      {"A-2147483647m-B", "pc1 #room x,A,B", kDistance + "2147483647m"},
      // The widest distance on a line saturates instead of wrapping.
      {"A-2147483647m-B-9m-C", "pc1 #room x,A,C", kDistance + "2147483647m"},
  });
}

// The span from -2147483648 to 2147483647 is 4294967295, too wide for 32 bits, so both argument
// orders clamp to 2147483647.
TEST(LabelDistance, SaturatesAtTheHighest32BitValue) {
  DistanceLine line = testing::MakeLine("A(-2147483648) B(2147483647)");
  EXPECT_EQ(LabelDistance(line, "A", "B"), 2147483647);
  EXPECT_EQ(LabelDistance(line, "B", "A"), 2147483647);
}

// Range lists labels within the radius of the centre label, bounds included. On A(0) B(5) C(15)
// D(18), radius 10 around C keeps B, C and D. A negative radius or an unknown centre gives the
// bare heading.
TEST_F(Queries, Range) {
  const std::string line = "A-5m-B-10m-C-3m-D";
  Check(Range, {
      {line, "pc1 #room x,5,B", kRange + "A,B"},
      {line, "pc1 #room x,10,C", kRange + "B,C,D"},
      {line, "pc1 #room x,3,C", kRange + "C,D"},
      {line, "pc1 #room x,0,B", kRange + "B"},
      {line, "pc1 #room x,,B", kRange + "B"},
      {line, "pc1 #room x,5m,B", kRange + "A,B"},
      {line, "pc1 #room x,-1,B", kRange},
      {line, "pc1 #room x,5,Z", kRange},
      {line, "pc1 #room x,99999999999,B", kRange + "A,B,C,D"},
      {line, "pc1 #room x,-99999999999,B", kRange},
      {"A-5m-pc-10m-C", "pc1 #room x,5", kRange + "A,pc"},
      {"A-5m-pc-10m-C", "pc1 #room x,10,A", kRange + "A,pc"},
      {"A-5m-[B/C]-10m-D", "pc1 #room x,3,B", kRange + "B,C"},
      {"A-5m-[B/C]-10m-D", "pc1 #room x,0,[", kRange + "B,C"},
      {"A-5m-[B/C]-10m-D", "pc1 #room x,10,D", kRange + "B,C,D"},
      // Bounds compared on exact values: no wrap-around at the 32-bit edges.
      {"A-2147483647m-B", "pc1 #room x,2147483647,B", kRange + "A,B"},
      {"A-2147483647m-B", "pc1 #room x,1,B", kRange + "B"},
      {"A-5m-B-5m-A", "pc1 #room x,5,A", kRange + "A,B"},
  });
}

// Nothing is stored for #room here, so Dist answers 0m and Range lists no labels.
TEST_F(Queries, NoStoredLine) {
  EXPECT_EQ(CallExport(Dist, "pc1 #room x,A,B"), kDistance + "0m");
  EXPECT_EQ(CallExport(Range, "pc1 #room x,5,A"), kRange);
  EXPECT_EQ(CallExport(Dist, "pc1 #room x,,"), kDistance + "0m");  // "" vs "pc": pc missing
}

}  // namespace
}  // namespace distance

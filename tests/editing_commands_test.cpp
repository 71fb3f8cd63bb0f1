// Move, Add, Delete, Melee and Release through the exported functions, on
// lines stored with Save: each row is the stored line, the nick, the
// argument word and the line text of the TOPIC reply.
#include "exports_fixture.h"

namespace distance {
namespace {

using testing::CallExport;

constexpr const char* kNoLine = nullptr;  // the channel has no stored line

struct EditRow {
  const char* stored;
  std::string nick;
  std::string argument;
  std::string replyLine;
};

class EditingCommands : public testing::StoreTest {
 protected:
  void Check(DistanceCommandFunction command, const std::vector<EditRow>& rows) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.stored ? row.stored : "(none)") + " / " + row.nick + " " +
                   row.argument);
      if (row.stored) Store("#room", row.stored);
      EXPECT_EQ(CallExport(command, row.nick + " #room " + row.argument),
                "TOPIC #room " + row.replyLine);
      std::filesystem::remove(IniFile());
    }
  }
};

const std::string kLeft = "#\x8D\xB6";  // #左

TEST_F(EditingCommands, Move) {
  Check(Move, {
      {"A-10m-B", "gm", "go,15,A", "B-5m-A"},
      {"A-10m-B", "gm", "go,20,A", "B-10m-A"},
      {"A-10m-B", "gm", "go,10,A", "A/B"},
      {"A-10m-B", "gm", kLeft + ",10,B", "A/B"},
      {"A-10m-B", "gm", kLeft + ",15,B", "B-5m-A"},
      {"A-10m-B", "gm", kLeft + ",5,A", "A-15m-B"},
      {"A-10m-B", "gm", "go,-5,B", "A-5m-B"},
      {"A-10m-B", "gm", kLeft + ",-5,B", "A-15m-B"},
      {"A-10m-B", "gm", "go,5m,A", "A-5m-B"},
      {"A-10m-B", "gm", "go,0,A", "A-10m-B"},
      {"A-10m-B", "gm", "go,x,A", "A-10m-B"},
      {"A-10m-B", "gm", "go,5,C", "A-10m-B"},
      {"A-10m-B", "gm", "go,5,a", "A-10m-B"},
      {"A-10m-B", "gm", kLeft + "x,5,B", "A-15m-B"},
      {"A-10m-B", "gm", "," + kLeft + ",5,B", "A-10m-B"},
      {"Bo-10m-Cy", "Bob", "go,5", "Bo-5m-Cy"},
      {"Bo-10m-Cy", "Bob", "go,5,", "Bo-5m-Cy"},
      {"A-10m-B", "Bob", "go,5", "A-10m-B"},
      {"A/B-10m-C", "gm", "go,1,A", "B-1m-A-9m-C"},
      {"A/B-10m-C", "gm", kLeft + ",1,B", "B-1m-A-10m-C"},
      {"A-10m-A", "gm", "go,20,A", "A-10m-A"},
      {"X-10m-[A/B/C]-10m-Y", "gm", "go,5,A", "X-10m-[B/C]-5m-A-5m-Y"},
      {"X-10m-[A/B/C]-10m-Y", "gm", "go,10,A", "X-10m-[B/C]-10m-A/Y"},
      {"X-10m-[A/B/C]-10m-Y", "gm", kLeft + ",10,A", "X/A-10m-[B/C]-10m-Y"},
      {"X-10m-[A/B/C]-10m-Y", "gm", "go,10,X", "X/[A/B/C]-10m-Y"},
      {"X-10m-[A/B/C]-10m-Y", "gm", kLeft + ",10,Y", "X-10m-[A/B/C]/Y"},
      {"X-10m-[A/B]-10m-Y", "gm", "go,5,A", "X-10m-B-5m-A-5m-Y"},
      {"A-5m-[B-3m-C]-2m-D", "gm", "go,8,A", "[B/A/C]-5m-D"},
      {"X-10m-[A/B]-10m-Y", "gm", "go,5,[", "X-10m-A/B]-5m-Y"},
      {"X-10m-[A/B]-10m-Y", "gm", kLeft + ",20,]", "]-10m-X-10m-A/B/Y"},
      {kNoLine, "gm", "go,5,A", ""},
      // The lowest 32-bit distance to the left moves by the highest.
      {"A-10m-B", "gm", kLeft + ",-2147483648,A", "B-2147483637m-A"},
      // Lines made only of "/" and brackets are kept by Save.
      {"[A/B]", "gm", "go,0,A", "[A/B]"},
      {"A/B", "gm", "go,0,A", "A/B"},
      {"A/B/C", "gm", "go,0,A", "A/B/C"},
      // A move whose line could not be read back leaves it unchanged: the
      // text is summed from its first label in 32 bits.
      {"A-10m-B", "gm", "go,99999999999,B", "A-10m-B"},
      {"A-10m-B-5m-C", "gm", kLeft + ",99999999999,A", "A-10m-B-5m-C"},
      {"A-10m-B-5m-C", "gm", "go,2147483647,C", "A-10m-B-5m-C"},
      {"A-10m-B-5m-C", "gm", "go,2147483632,C", "A-10m-B-2147483637m-C"},
      {"A-10m-B", "gm", "go,-2147483648,A", "A-10m-B"},
      {"A-10m-B", "gm", "go,-2147483647,B", "B-2147483637m-A"},
      {"A-10m-B-2147483637m-C", "gm", kLeft + ",100,A", "A-10m-B-2147483637m-C"},
      {"A-10m-B-2147483637m-C", "gm", kLeft + ",100,C", "A-10m-B-2147483537m-C"},
      {"A-2147483647m-B", "gm", kLeft + ",1,B", "A-2147483646m-B"},
      {"A-2147483647m-B", "gm", "go,1,A", "A-2147483646m-B"},
      {"A-2147483647m-B", "gm", kLeft + ",1,A", "A-2147483647m-B"},
  });
}

TEST_F(EditingCommands, Add) {
  Check(Add, {
      {"A-10m-B", "gm", "x,5,C", "A-5m-C-5m-B"},
      {"A-10m-B", "gm", "x,5m,C", "A-5m-C-5m-B"},
      {"A-10m-B", "gm", "x,10,C", "A-10m-B/C"},
      {"A-10m-B", "gm", "x,0,C", "A/C-10m-B"},
      {"A-10m-B", "gm", "x,,C", "A/C-10m-B"},
      {"A-10m-B", "gm", "x,abc,C", "A/C-10m-B"},
      {"A-10m-B", "gm", "x,-5,C", "C-5m-A-10m-B"},
      {"A-10m-B", "gm", "x,20,C", "A-10m-B-10m-C"},
      {"A-10m-B", "gm", "x,5,A", "A-5m-A-5m-B"},
      {"A-10m-B", "Bob", "x,5", "A-5m-Bo-5m-B"},
      {"A-10m-B", "gm", "x,5,Cy,extra", "A-5m-Cy,extra-5m-B"},
      {"X-10m-[A/B]-10m-Y", "gm", "x,10,C", "X-10m-[A/B]/C-10m-Y"},
      {"X-10m-[A/B]-10m-Y", "gm", "x,5,C", "X-5m-C-5m-[A/B]-10m-Y"},
      {"X-10m-[A/B]-10m-Y", "gm", "x,15,C", "X-10m-[A/B]-5m-C-5m-Y"},
      {"A-5m-[B-3m-C]-2m-D", "gm", "x,6,X", "A-5m-[B/X/C]-5m-D"},
      {"A-10m-B", "gm", "x,5,]", "A-5m-]-5m-B"},
      {"A-10m-B", "gm", "x,5,[", "A-5m-B"},
      {kNoLine, "gm", "x,5,C", "C"},
      // Labels that would not read back as themselves are not added.
      {"A-10m-B", "gm", "x,5,Orc-1", "A-10m-B"},
      {"A-10m-B", "gm", "x,5,C/D", "A-10m-B"},
      {"A-10m-B", "gm", "x,5,[C", "A-10m-B"},
      {"A-10m-B", "gm", "x,5,C]", "A-10m-B"},
      {"A-1m-B", "gm", "x,5,[]", "A-1m-B"},
      // ... but a bracket byte inside a two-byte character is text: ゾ, ー.
      {"A-10m-B", "gm", "x,5,\x83]", "A-5m-\x83]-5m-B"},
      {"A-10m-B", "gm", "x,5,\x81[", "A-5m-\x81[-5m-B"},
      // A position whose line could not be read back leaves it unchanged.
      {"A-10m-B", "gm", "x,-2147483648,C", "A-10m-B"},
      {"A-5m-B", "gm", "x,2147483647,C", "A-5m-B-2147483642m-C"},
      {"A-2147483647m-B", "gm", "x,-1,C", "A-2147483647m-B"},
      {"A-2147483647m-B", "gm", "x,-2147483647,C", "A-2147483647m-B"},
      {"A-2147483647m-B", "gm", "x,0,C", "A/C-2147483647m-B"},
      {"A-2147483646m-B", "gm", "x,-1,C", "C-1m-A-2147483646m-B"},
      {kNoLine, "gm", "x,2147483647,C", "C"},
  });
}

TEST_F(EditingCommands, Delete) {
  Check(Delete, {
      {"A-10m-B-5m-C", "gm", "x,A", "B-5m-C"},
      {"A-10m-B-5m-C", "gm", "x,B", "A-15m-C"},
      {"A-10m-B-5m-C", "gm", "x,C", "A-10m-B"},
      {"A-10m-B-5m-C", "gm", "x,Z", "A-10m-B-5m-C"},
      {"A-10m-B-5m-C", "gm", "x,a", "A-10m-B-5m-C"},
      {"A-10m-B-5m-C", "gm", "x,A,B", "A-10m-B-5m-C"},
      {"Bo-10m-Cy", "Bob", "x", "Cy"},
      {"Bo-10m-Cy", "Bob", "x,", "Cy"},
      {"A-10m-B-5m-C", "Bob", "x", "A-10m-B-5m-C"},
      {"A-10m-A", "gm", "x,A", "A"},
      {"A/B-10m-C", "gm", "x,A", "B-10m-C"},
      {"A-10m-B/C", "gm", "x,C", "A-10m-B"},
      {"X-10m-[A/B/C]-10m-Y", "gm", "x,A", "X-10m-[B/C]-10m-Y"},
      {"X-10m-[A/B]-10m-Y", "gm", "x,A", "X-10m-B-10m-Y"},
      {"X-10m-[A/B]-10m-Y", "gm", "x,[", "X-10m-A/B]-10m-Y"},
      {"X-10m-[A/B]-10m-Y", "gm", "x,]", "X-10m-A/B/Y"},
      {"A-5m", "gm", "x,A", ""},
  });
}

TEST_F(EditingCommands, Melee) {
  Check(Melee, {
      {"P-5m-T-5m-A", "gm", "m,T,A", "P-5m-[T/A]"},
      {"P-5m-A-5m-T", "gm", "m,T,A", "P-10m-[A/T]"},
      {"P-5m-T/X-5m-A", "gm", "m,T,A", "P-5m-[T/A]/X"},
      {"P-5m-X/T-5m-A", "gm", "m,T,A", "P-5m-X/[T/A]"},
      {"P-5m-[T/U]-5m-A", "gm", "m,U,A", "P-5m-[T/U/A]"},
      {"P-5m-A-5m-[T/U]", "gm", "m,T,A", "P-10m-[A/T/U]"},
      {"P-5m-[A/B]-5m-T", "gm", "m,T,B", "P-10m-[A/B/T]"},
      {"P-5m-T-5m-[A/B/C]-5m-Q", "gm", "m,T,C", "P-5m-[T/A/B/C]-10m-Q"},
      {"P-5m-[T/U]-5m-[A/B]", "gm", "m,T,A", "P-5m-[T/U/A/B]"},
      {"P-5m-[A/B]-5m-[T/U]", "gm", "m,U,B", "P-10m-[A/B/T/U]"},
      {"P-5m-[T/U]-5m-Q-5m-[A/B]", "gm", "m,Q,B", "P-5m-[T/U]-5m-[Q/A/B]"},
      {"P-5m-[T/U]-3m-R-4m-A", "gm", "m,T,A", "P-5m-[T/U/A]-3m-R"},
      {"[T/U]-5m-A", "gm", "m,T,A", "[T/U/A]"},
      {"P-5m-[A/B]/T", "gm", "m,T,A", "P-5m-[A/B/T]"},
      {"P-5m-T/[A/B]", "gm", "m,T,B", "P-5m-[T/A/B]"},
      {"P-5m-X/[T/U]-5m-A", "gm", "m,X,A", "P-5m-[X/A]/[T/U]"},
      {"P-5m-A-5m-[T/U]/Y", "gm", "m,Y,A", "P-10m-[T/U]/[A/Y]"},
      {"P-5m-X/[T/U]-5m-Q", "gm", "m,Q,X", "P-5m-[T/U]-5m-[X/Q]"},
      {"P-5m-[A/T]", "gm", "m,T,A", "P-5m-[A/T]"},
      {"P-5m-T", "gm", "m,T,T", "P-5m-T"},
      {"P-5m-T-5m-A", "gm", "m,Z,A", "P-5m-T-5m-A"},
      {"P-5m-T-5m-A", "gm", "m,T,Z", "P-5m-T-5m-A"},
      {"P-5m-T-5m-A", "gm", "m,T,A,B", "P-5m-T-5m-A"},
      {"P-5m-T-5m-Ab", "Abc", "m,T", "P-5m-[T/Ab]"},
      {"P-5m-T-5m-Ab", "Abc", "m,T,", "P-5m-[T/Ab]"},
      {"P-5m-T-5m-A", "Abc", "m,T", "P-5m-T-5m-A"},
      {"T-5m-A", "gm", "m,T,A", "[T/A]"},
      {kNoLine, "gm", "m,T,A", ""},
      // Repeated labels: the group cannot be told apart, nothing changes.
      {"P-5m-[A/B]-4m-A-1m-T", "gm", "m,T,B", "P-5m-[A/B]-4m-A-1m-T"},
      // A "]" that no "[" opens: the lookup for an actor standing first
      // gives the characters behind it, and none of them may move.
      {"A/B]-5m-T", "gm", "m,T,A", "A/B]-5m-T"},
      {"A/B]-5m-T", "gm", "m,T,]", "A/B]-5m-T"},
      {"A/]/B]-5m-T", "gm", "m,T,A", "A/]/B]-5m-T"},
      {"]/A/B]-5m-T", "gm", "m,T,A", "]/A/B]-5m-T"},
      {"T-5m-A/B]", "gm", "m,T,A", "T-5m-A/B]"},
      {"A/B]-5m-A-5m-T", "gm", "m,T,A", "A/B]-5m-A-5m-T"},
      {"A/A]-5m-T", "gm", "m,T,A", "A/A]-5m-T"},
      {"B/A/A]-5m-T", "gm", "m,T,A", "B/A/A]-5m-T"},
      // ... while an actor that the lookup holds moves alone.
      {"A/B]-5m-T", "gm", "m,T,B", "A]-5m-[B/T]"},
      {"B]/A-5m-T", "gm", "m,T,A", "B]-5m-[A/T]"},
  });
}

TEST_F(EditingCommands, Release) {
  Check(Release, {
      {"P-5m-[T/U/A]-5m-Q", "gm", "r,A", "P-5m-T/U/A-5m-Q"},
      {"P-5m-[T/U/A]-5m-Q", "gm", "r,T", "P-5m-T/U/A-5m-Q"},
      {"P-5m-[T/U/A]-5m-Q", "gm", "r,U", "P-5m-T/U/A-5m-Q"},
      {"P-5m-[A/B]-5m-[C/D]", "gm", "r,C", "P-5m-[A/B]-5m-C/D"},
      {"P-5m-[A/B]/[C/D]", "gm", "r,C", "P-5m-[A/B]/C/D"},
      {"P-5m-[A/B]/[C/D]", "gm", "r,A", "P-5m-A/B/[C/D]"},
      {"[T/U]-5m-Q", "gm", "r,U", "T/U-5m-Q"},
      {"P-5m-[T/U]/Y", "gm", "r,U", "P-5m-T/U/Y"},
      {"P-5m-[T/U]/Y", "gm", "r,Y", "P-5m-[T/U]/Y"},
      {"P-5m-X/[T/U]", "gm", "r,X", "P-5m-X/[T/U]"},
      {"P-5m-T-5m-Q", "gm", "r,T", "P-5m-T-5m-Q"},
      {"P-5m-T-5m-Q", "gm", "r,Z", "P-5m-T-5m-Q"},
      {"P-5m-[T/U]", "gm", "r,T,U", "P-5m-[T/U]"},
      {"P-5m-[Ab/U]-5m-Q", "Abc", "r", "P-5m-Ab/U-5m-Q"},
      {"P-5m-[Ab/U]-5m-Q", "Abc", "r,", "P-5m-Ab/U-5m-Q"},
      {kNoLine, "gm", "r,T", ""},
      {"[A/B]-5m-[A/C]", "gm", "r,C", "[A/B]-5m-[A/C]"},
      {"[A/B]", "gm", "r,A", "A/B"},
      // A "]" that no "[" opens closes no group of the named label.
      {"A/B]-5m-T", "gm", "r,A", "A/B]-5m-T"},
      {"A/B]-5m-T", "gm", "r,B", "A/B]-5m-T"},
      {"A/B]-5m-T", "gm", "r,]", "A/B]-5m-T"},
      {"A/]/B]-5m-T", "gm", "r,A", "A/]/B]-5m-T"},
      {"]/A/B]-5m-T", "gm", "r,A", "]/A/B]-5m-T"},
      {"T-5m-A/B]", "gm", "r,A", "T-5m-A/B]"},
      {"A/B]-5m-A-5m-T", "gm", "r,A", "A/B]-5m-A-5m-T"},
      {"A/A]-5m-T", "gm", "r,A", "A/A]-5m-T"},
      {"B/A/A]-5m-T", "gm", "r,A", "B/A/A]-5m-T"},
  });
}

// The whole loop as a host runs it: a command's TOPIC reply becomes the
// topic, the topic goes to Save, and the next command reads it.
TEST_F(EditingCommands, TopicLoopCarriesTheLineFromCommandToCommand) {
  const std::vector<std::pair<DistanceCommandFunction, std::string>> steps = {
      {Set, "gm #room x,A-10m-B"}, {Add, "gm #room x,4,C"},     {Move, "gm #room go,10,A"},
      {Melee, "gm #room m,B,A"},   {Release, "gm #room r,B"}, {Melee, "gm #room m,B,A"},
      {Delete, "gm #room x,C"},    {Release, "gm #room r,A"}, {Delete, "gm #room x,A"},
      {Add, "gm #room x,5,Z"},
  };
  // A line of characters who all stand together holds "/" but no "-" and
  // is kept; a lone label is no line, so Z is added to an empty one.
  const std::string expected[] = {"A-10m-B",    "A-4m-C-6m-B", "C-6m-A/B", "C-6m-[A/B]", "C-6m-A/B",
                                  "C-6m-[A/B]", "[A/B]",       "A/B",      "B",          "Z"};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::string reply = CallExport(steps[i].first, steps[i].second);
    ASSERT_EQ(reply, "TOPIC #room " + expected[i]);
    testing::CallSave("gm " + reply.substr(6));  // the server's TOPIC echo: setter, channel, topic
  }
}

// Long random runs of Move and Add with distances up to the 32-bit bounds,
// each reply fed back as the topic: every published line reads back as
// itself, so no label is ever pulled towards another or merged with it.
TEST_F(EditingCommands, EveryPublishedLineReadsBackAsItself) {
  std::mt19937 random(20261213);
  auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  const std::string numbers[] = {"0",           "7",          "-7",          "2147483647",
                                 "-2147483648", "2147483632", "-2147483637", "1073741824",
                                 "-1073741824", "99999999999"};
  const std::string labels[] = {"A", "B", "C", "D"};
  for (int run = 0; run < 30; ++run) {
    Store("#room", "A-10m-B-5m-C");
    for (int step = 0; step < 12; ++step) {
      const std::string number = numbers[pick(std::size(numbers))];
      const std::string label = labels[pick(std::size(labels))];
      const bool move = pick(4) != 0;
      const std::string direction = pick(2) ? "go" : kLeft;
      const std::string argument = (move ? direction : "x") + "," + number + "," + label;
      SCOPED_TRACE("run " + std::to_string(run) + ": " + argument);
      const std::string reply = CallExport(move ? Move : Add, "gm #room " + argument);
      ASSERT_EQ(reply.rfind("TOPIC #room ", 0), 0u);
      const std::string line = reply.substr(12);
      EXPECT_EQ(CallExport(Set, "gm #room x," + line), reply);
      testing::CallSave("gm #room " + line);
    }
  }
}

}  // namespace
}  // namespace distance

/*
 * Tests each turn-order step (set, add, next, prev, turn, delay, remove and end) with table rows.
 * Each row builds a TurnStep from the order before it and is judged by Check. Orders are written
 * and compared in the text form a topic shows, so each row's "before" is read with ReadTurnSegment
 * and each result is printed with ComposeTurnSegment, nothing left out. Later tests pin down label
 * and size bounds, how malformed orders are treated, when a turn counts as passed, who may run
 * which command, and the exact wording of notices and refusals in both languages.
 */
#include "host/core/turn_order.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/core/text_catalogue_turns.h"
#include "host/core/turn_permission.h"
#include "host/core/turn_segment.h"

namespace distline {
namespace {

using Reason = TurnRefusal::Reason;
using Current = std::optional<TurnOrder>;

// Orders are written as the topic shows them ("R2 Orc >Bob Ann"), "" for none.
Current Order(std::string_view segment) {
  // An empty string stands for no order at all, not a broken segment, so it bypasses the reader
  // and its failure report.
  if (segment.empty()) return std::nullopt;
  const auto read = ReadTurnSegment(segment);
  // A "before" text that cannot be read is a mistake in the test table itself; it is reported and
  // the row then runs against no order.
  if (!read) ADD_FAILURE() << "not a segment: " << segment;
  // Only the shown labels are kept; the left-out count from a "…+N" mark is dropped, which the
  // short test orders never use.
  return read ? std::optional(read->segment.shown) : std::nullopt;
}

// Printing with leftOut 0 and an empty rest gives the bare "R<round> labels" form with ">" before
// the acting label: TurnOrder{{"Orc","Bob"},2,1} prints "R2 Orc >Bob". No order prints "",
// matching the rows that expect the order to end.
std::string Shown(const Current& order) { return order ? ComposeTurnSegment({*order, 0}, "") : ""; }

// The map Orc-5m-Bob-3m-Ann-1m-Eve-2m-ボブ-1m-\-4m-A=B: "\" is where a typed
// "¥" lands, and "A=B" a label a map may hold that no order may.
const std::vector<std::string> kMapLabels = {"Orc", "Bob", "Ann", "Eve", "ボブ", "\\", "A=B"};

// One case for a step: the order before it, the step to take, and either the order expected after
// or the refusal expected. When reason is set, after is not checked; subject stays "" for reasons
// that name no label, and suggestion holds the map's spelling of a near miss.
struct StepRow {
  const char* name;
  const char* before;
  std::function<TurnStep(const Current&)> step;
  const char* after;             // when taken
  std::optional<Reason> reason;  // when refused
  const char* subject = "";
  std::optional<std::string> suggestion = std::nullopt;
};

// A refused step must match reason, subject and suggestion exactly and must hand back the "before"
// order unchanged; a taken step must print as the row's after.
void Check(const StepRow& row) {
  SCOPED_TRACE(row.name);
  const Current before = Order(row.before);
  const TurnStep step = row.step(before);
  if (row.reason) {
    ASSERT_TRUE(step.Refused());
    EXPECT_EQ(step.refusal->reason, *row.reason);
    EXPECT_EQ(step.refusal->subject, row.subject);
    EXPECT_EQ(step.refusal->suggestion, row.suggestion);
    EXPECT_EQ(step.order, before) << "a refused step leaves the order as it was";
  } else {
    // The streamed reason is evaluated only when the assertion fails, which means the step was
    // refused and refusal is set.
    ASSERT_FALSE(step.Refused()) << static_cast<int>(step.refusal->reason);
    EXPECT_EQ(Shown(step.order), row.after);
  }
}

// Setting replaces any order, so the current one is ignored; map defaults to kMapLabels, and
// passing {} models a channel with no map.
std::function<TurnStep(const Current&)> Set(std::vector<std::string> typed,
                                            std::vector<std::string> map = kMapLabels) {
  return [=](const Current&) { return SetOrder(typed, map); };
}

// Add inserts label after the label named by after, or at the end when after is absent; the map is
// always kMapLabels.
std::function<TurnStep(const Current&)> Add(std::string label,
                                            std::optional<std::string> after = std::nullopt) {
  return [=](const Current& current) { return AddToOrder(current, label, after, kMapLabels); };
}

// Labels must match the map byte for byte. A different case or full width is refused with the
// map's spelling as suggestion. A typed "¥" is taken as the stored "\\", and empty fields are
// skipped. A label that is on the map but could not be read back from a segment, such as "A=B", is
// refused as unusable.
TEST(TurnOrder, SetStartsRoundOneWithTheFirstActing) {
  const StepRow rows[] = {
      {"three labels", "", Set({"Orc", "Bob", "Ann"}), "R1 >Orc Bob Ann", {}},
      {"replaces an order", "R3 Orc >Bob", Set({"Ann", "Orc"}), "R1 >Ann Orc", {}},
      {"one label", "", Set({"Eve"}), "R1 >Eve", {}},
      {"empty fields are skipped", "", Set({"", "Orc", "", "Bob", ""}), "R1 >Orc Bob", {}},
      {"as the store spells it", "", Set({"¥", "Orc"}), "R1 >\\ Orc", {}},
      {"a Japanese label", "", Set({"ボブ", "Orc"}), "R1 >ボブ Orc", {}},
      {"no label", "", Set({}), "", Reason::NoLabels},
      {"only empty fields", "", Set({"", ""}), "", Reason::NoLabels},
      {"no map", "", Set({"Orc"}, {}), "", Reason::NoMap},
      {"not on the map", "", Set({"Orc", "Nobody"}), "", Reason::LabelNotOnMap, "Nobody"},
      {"in another case", "", Set({"Orc", "bob"}), "", Reason::LabelNotOnMap, "bob", "Bob"},
      {"in full width", "", Set({"Ｏｒｃ"}), "", Reason::LabelNotOnMap, "Ｏｒｃ", "Orc"},
      {"named twice", "", Set({"Orc", "Bob", "Orc"}), "", Reason::RepeatedLabel, "Orc"},
      {"named twice, once as stored", "", Set({"\\", "¥"}), "", Reason::RepeatedLabel, "\\"},
      {"a map label no order holds", "", Set({"A=B"}), "", Reason::UnusableLabel, "A=B"},
      {"the acting mark typed", "", Set({">Orc"}), "", Reason::UnusableLabel, ">Orc"},
  };
  for (const auto& row : rows) Check(row);
}

// Adding keeps the round and the acting label: inserting Eve after Orc in "R2 Orc >Bob Ann" moves
// Bob from index 1 to 2, and ">" follows him. An empty AFTER means the end, like an absent one.
TEST(TurnOrder, AddJoinsAtTheEndOrAfterALabel) {
  const StepRow rows[] = {
      {"at the end", "R2 Orc >Bob Ann", Add("Eve"), "R2 Orc >Bob Ann Eve", {}},
      {"empty AFTER is the end", "R2 Orc >Bob Ann", Add("Eve", ""), "R2 Orc >Bob Ann Eve", {}},
      {"before the acting one", "R2 Orc >Bob Ann", Add("Eve", "Orc"), "R2 Orc Eve >Bob Ann", {}},
      {"after the acting one", "R2 Orc >Bob Ann", Add("Eve", "Bob"), "R2 Orc >Bob Eve Ann", {}},
      {"after the last", "R2 Orc >Bob Ann", Add("Eve", "Ann"), "R2 Orc >Bob Ann Eve", {}},
      {"as the store spells it", "R1 >Orc", Add("¥"), "R1 >Orc \\", {}},
      {"no order", "", Add("Eve"), "", Reason::NoOrder},
      {"no label", "R1 >Orc", Add(""), "", Reason::NoLabels},
      {"in the order already", "R2 Orc >Bob Ann", Add("Bob"), "", Reason::RepeatedLabel, "Bob"},
      {"not on the map", "R2 Orc >Bob", Add("Nobody"), "", Reason::LabelNotOnMap, "Nobody"},
      {"AFTER not in the order", "R2 Orc >Bob", Add("Eve", "Ann"), "", Reason::NotInOrder, "Ann"},
      {"AFTER in another case", "R2 Orc >Bob", Add("Eve", "orc"), "", Reason::NotInOrder, "orc",
       "Orc"},
  };
  for (const auto& row : rows) Check(row);
}

TEST(TurnOrder, NextAndPrevWalkTheRounds) {
  const auto next = [](const Current& current) { return NextTurn(current); };
  const auto prev = [](const Current& current) { return PreviousTurn(current); };
  // With Bob acting last, next would wrap into round kMaxRound + 1, which must be refused as
  // RoundLimit. The rows keep a pointer into this string, so it has to outlive them.
  const std::string lastRound = "R" + std::to_string(kMaxRound) + " Orc >Bob";
  // Next moves the mark one label on, and from the last label it wraps to the first with the round
  // raised by one. Prev does the reverse: from the first label it goes to the last of the round
  // before, and it is refused in round 1.
  const StepRow rows[] = {
      {"next", "R2 Orc >Bob Ann", next, "R2 Orc Bob >Ann", {}},
      {"next wraps into the next round", "R2 Orc Bob >Ann", next, "R3 >Orc Bob Ann", {}},
      {"next with one label", "R1 >Orc", next, "R2 >Orc", {}},
      {"next without an order", "", next, "", Reason::NoOrder},
      {"next past the last round", lastRound.c_str(), next, "", Reason::RoundLimit},
      {"prev", "R2 Orc >Bob Ann", prev, "R2 >Orc Bob Ann", {}},
      {"prev back into the round before", "R2 >Orc Bob Ann", prev, "R1 Orc Bob >Ann", {}},
      {"prev on the very first turn", "R1 >Orc Bob Ann", prev, "", Reason::FirstTurn},
      {"prev without an order", "", prev, "", Reason::NoOrder},
  };
  for (const auto& row : rows) Check(row);
}

// GiveTurn moves the mark to any label in the order, earlier or later, without changing the round;
// naming the acting label itself is refused.
TEST(TurnOrder, TurnGivesTheTurnInTheSameRound) {
  const auto turn = [](std::string label) {
    return [=](const Current& current) { return GiveTurn(current, label); };
  };
  const StepRow rows[] = {
      {"a later label", "R2 Orc >Bob Ann", turn("Ann"), "R2 Orc Bob >Ann", {}},
      {"an earlier label", "R2 Orc >Bob Ann", turn("Orc"), "R2 >Orc Bob Ann", {}},
      {"as the store spells it", "R2 >Orc \\", turn("¥"), "R2 Orc >\\", {}},
      {"the acting one", "R2 Orc >Bob Ann", turn("Bob"), "", Reason::AlreadyActing, "Bob"},
      {"on the map, not in the order", "R2 Orc >Bob", turn("Eve"), "", Reason::NotInOrder, "Eve"},
      {"in another case", "R2 Orc >Bob Ann", turn("ann"), "", Reason::NotInOrder, "ann", "Ann"},
      {"without an order", "", turn("Orc"), "", Reason::NoOrder},
  };
  for (const auto& row : rows) Check(row);
}

// Delay moves the acting label later and hands the turn to the label that followed it. "R2 Orc
// >Bob Ann Eve" delayed after Ann becomes "R2 Orc >Ann Bob Eve". It is refused when the acting
// label is already last, since nobody follows, or when AFTER is the acting label or one before it.
TEST(TurnOrder, DelayMovesTheActingLabelLaterAndPasses) {
  const auto delay = [](std::optional<std::string> after) {
    return [=](const Current& current) { return DelayTurn(current, after); };
  };
  const StepRow rows[] = {
      {"to the end", "R2 >Orc Bob Ann", delay({}), "R2 >Bob Ann Orc", {}},
      {"to the end, mid-round", "R2 Orc >Bob Ann Eve", delay({}), "R2 Orc >Ann Eve Bob", {}},
      {"after the next one", "R2 Orc >Bob Ann Eve", delay("Ann"), "R2 Orc >Ann Bob Eve", {}},
      {"after the last one", "R2 Orc >Bob Ann Eve", delay("Eve"), "R2 Orc >Ann Eve Bob", {}},
      {"empty AFTER is the end", "R2 >Orc Bob Ann", delay(""), "R2 >Bob Ann Orc", {}},
      {"the last of the round", "R2 Orc Bob >Ann", delay({}), "", Reason::ActsLast, "Ann"},
      {"the only label", "R1 >Orc", delay({}), "", Reason::ActsLast, "Orc"},
      {"after one who acted", "R2 Orc >Bob Ann", delay("Orc"), "", Reason::NotLater, "Orc"},
      {"after itself", "R2 Orc >Bob Ann", delay("Bob"), "", Reason::NotLater, "Bob"},
      {"after one not in the order", "R2 Orc >Bob", delay("Eve"), "", Reason::NotInOrder, "Eve"},
      {"without an order", "", delay({}), "", Reason::NoOrder},
  };
  for (const auto& row : rows) Check(row);
}

// Removing never refuses. An unknown label or a missing order leaves things as they are. Removing
// the acting label passes the turn on, and when that label was last the next round starts: "R2 Orc
// Bob >Ann" minus Ann becomes "R3 >Orc Bob". Removing the only label leaves no order.
TEST(TurnOrder, DeletedLabelLeavesTheOrder) {
  const auto remove = [](std::string label) {
    return [=](const Current& current) { return RemoveFromOrder(current, label); };
  };
  // EndFight clears any order and refuses only when there is neither an order nor a map, as hasMap
  // reports.
  const auto end = [](bool hasMap) {
    return [=](const Current& current) { return EndFight(current, hasMap); };
  };
  const StepRow rows[] = {
      {"one who acted", "R2 Orc >Bob Ann", remove("Orc"), "R2 >Bob Ann", {}},
      {"one still to act", "R2 Orc >Bob Ann", remove("Ann"), "R2 Orc >Bob", {}},
      {"the acting one passes on", "R2 Orc >Bob Ann", remove("Bob"), "R2 Orc >Ann", {}},
      {"the acting last one starts the next round",
       "R2 Orc Bob >Ann",
       remove("Ann"),
       "R3 >Orc Bob",
       {}},
      {"as the store spells it", "R2 >Orc \\", remove("¥"), "R2 >Orc", {}},
      {"one not in the order", "R2 Orc >Bob", remove("Eve"), "R2 Orc >Bob", {}},
      {"the last label ends the order", "R4 >Orc", remove("Orc"), "", {}},
      {"no order", "", remove("Orc"), "", {}},
      {"end with an order", "R2 Orc >Bob", end(true), "", {}},
      {"end with a map alone", "", end(true), "", {}},
      {"end with nothing", "", end(false), "", Reason::NothingToEnd},
  };
  for (const auto& row : rows) Check(row);
}

TEST(TurnOrder, BoundsHoldAgainstLongMaps) {
  std::vector<std::string> labels;
  // The inclusive bound gives kMaxTurnLabels + 1 distinct labels, each also on the map passed with
  // it, so the count alone triggers the refusal.
  for (std::size_t n = 0; n <= kMaxTurnLabels; ++n) labels.push_back("L" + std::to_string(n));
  const TurnStep tooMany = SetOrder(labels, labels);
  ASSERT_TRUE(tooMany.Refused());
  EXPECT_EQ(tooMany.refusal->reason, Reason::TooManyLabels);

  // Dropping one leaves exactly kMaxTurnLabels, which is accepted; adding one more to that full
  // order is refused the same way.
  labels.pop_back();
  const TurnStep full = SetOrder(labels, labels);
  ASSERT_FALSE(full.Refused());
  labels.push_back("L" + std::to_string(kMaxTurnLabels));
  const TurnStep added = AddToOrder(full.order, labels.back(), std::nullopt, labels);
  ASSERT_TRUE(added.Refused());
  EXPECT_EQ(added.refusal->reason, Reason::TooManyLabels);

  // The byte limit is inclusive: a label of exactly kMaxTurnLabelBytes bytes may stand in an
  // order, and one byte more may not.
  EXPECT_FALSE(CanStandInOrder(std::string(kMaxTurnLabelBytes + 1, 'x')));
  EXPECT_TRUE(CanStandInOrder(std::string(kMaxTurnLabelBytes, 'x')));
}

// An order read from a file may be anything; a step never reads past it.
TEST(TurnOrder, ABrokenOrderCountsAsNone) {
  // Each row breaks one rule of a well-formed order. Every step must treat such an order as
  // absent: next, delay and add refuse with NoOrder, remove yields no order, and no pass is
  // reported.
  const struct {
    const char* name;
    TurnOrder order;
  } rows[] = {
      {"no labels", {{}, 1, 0}},
      {"acting past the end", {{"Orc", "Bob"}, 1, 2}},
      {"round 0", {{"Orc"}, 0, 0}},
      {"past the last round", {{"Orc"}, kMaxRound + 1, 0}},
      {"a label twice", {{"Orc", "Orc"}, 1, 0}},
      {"an unusable label", {{"Orc", "A B"}, 1, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Current broken = row.order;
    EXPECT_FALSE(IsWellFormed(row.order));
    EXPECT_EQ(NextTurn(broken).refusal->reason, Reason::NoOrder);
    EXPECT_EQ(DelayTurn(broken, std::nullopt).refusal->reason, Reason::NoOrder);
    EXPECT_EQ(AddToOrder(broken, "Eve", std::nullopt, kMapLabels).refusal->reason, Reason::NoOrder);
    EXPECT_FALSE(RemoveFromOrder(broken, "Orc").order.has_value());
    EXPECT_FALSE(TurnPasses(std::nullopt, broken));
  }
  // Both upper bounds are inclusive: round kMaxRound with the mark on the last index is well
  // formed.
  EXPECT_TRUE(IsWellFormed(TurnOrder{{"Orc", "Bob"}, kMaxRound, 1}));
}

// A label must not be mistaken for segment syntax. Spaces, tabs, ideographic spaces, control
// bytes, "-", "/", "=", brackets, commas and "|" are refused, as are a leading ">" and a whole
// "…+N" mark. A ">" or "…+1" inside a label is accepted.
TEST(TurnOrder, OnlyLabelsThatKeepTheSegmentReadableStandInAnOrder) {
  const struct {
    const char* label;
    bool usable;
  } rows[] = {
      {"Bob", true},   {"ボブ", true}, {"R2", true},    {"\\", true},   {"a>b", true},
      {"…", true},     {"a…+1", true}, {"", false},     {"A B", false}, {"A\tB", false},
      {"A　B", false}, {"A-B", false}, {"A/B", false},  {"A=B", false}, {"[A]", false},
      {"A,B", false},  {"|", false},   {">Bob", false}, {"…+3", false}, {"A\x01", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(CanStandInOrder(row.label), row.usable);
  }
}

// A pass means the acting label or the round changed. "R2 Orc >Bob Ann" to "R2 >Bob Ann" moves the
// mark from index 1 to 0 but keeps Bob acting, so it is no pass. Going from no order to an order
// counts, and ending the fight does not.
TEST(TurnOrder, APassIsAnotherActingLabelOrRound) {
  const struct {
    const char* before;
    const char* after;
    bool passes;
  } rows[] = {
      {"", "R1 >Orc Bob", true},  // a new order names who acts first
      {"R2 Orc >Bob", "R2 >Orc Bob", true},
      {"R2 >Orc", "R3 >Orc", true},               // one label, a new round
      {"R2 Orc >Bob", "R2 Orc >Bob Ann", false},  // an added label
      {"R2 Orc >Bob Ann", "R2 >Bob Ann", false},  // one who acted left
      {"R2 Orc >Bob", "", false},                 // the fight ended
      {"", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " -> " + row.after);
    EXPECT_EQ(TurnPasses(Order(row.before), Order(row.after)), row.passes);
  }
}

// Only permission is judged here. The acting label's player may run next and delay, operators may
// run everything, anyone may see the order, and the other commands are for operators only. With no
// order, next is let through so the step itself can refuse it.
TEST(TurnPermission, TheActingPlayerPassesTheOperatorsRunTheRest) {
  using Command = TurnCommand;
  // Bob is acting here, so every NotActingPlayer refusal must name Bob as its subject.
  const Current order = Order("R2 Orc >Bob Ann");
  const struct {
    const char* name;
    Command command;
    bool isOperator;
    bool playsActing;
    Current order;
    std::optional<Reason> refused;
  } rows[] = {
      {"next by the acting player", Command::Next, false, true, order, {}},
      {"delay by the acting player", Command::Delay, false, true, order, {}},
      {"next by an operator", Command::Next, true, false, order, {}},
      {"next by another", Command::Next, false, false, order, Reason::NotActingPlayer},
      {"delay by another", Command::Delay, false, false, order, Reason::NotActingPlayer},
      {"next without an order is the step's to refuse", Command::Next, false, false, {}, {}},
      {"the order shown to anyone", Command::ShowOrder, false, false, order, {}},
      {"set by an operator", Command::SetOrder, true, false, {}, {}},
      {"set by a player", Command::SetOrder, false, false, {}, Reason::OperatorsOnly},
      {"add by the acting player", Command::AddToOrder, false, true, order, Reason::OperatorsOnly},
      {"prev by the acting player", Command::Previous, false, true, order, Reason::OperatorsOnly},
      {"turn by the acting player", Command::Turn, false, true, order, Reason::OperatorsOnly},
      {"end by the acting player", Command::End, false, true, order, Reason::OperatorsOnly},
      {"end by an operator", Command::End, true, false, order, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto refusal =
        RefusedTurnCommand(row.command, row.isOperator, row.playsActing, row.order);
    ASSERT_EQ(refusal.has_value(), row.refused.has_value());
    if (!refusal) continue;
    EXPECT_EQ(refusal->reason, *row.refused);
    if (refusal->reason == Reason::NotActingPlayer) {
      EXPECT_EQ(refusal->subject, "Bob");
    }
  }
}

// The nicks that chose a label come back in the order they were chosen; a label chosen as "¥" is
// found under its stored "\\".
TEST(TurnPermission, PlayersAreTheNicksThatChoseTheLabel) {
  const std::vector<ChosenLabel> chosen = {
      {"bob", "Bob"}, {"ann", "Ann"}, {"bobby", "Bob"}, {"yen", "¥"}};
  EXPECT_EQ(PlayersOf("Bob", chosen), (std::vector<std::string>{"bob", "bobby"}));
  EXPECT_EQ(PlayersOf("\\", chosen), (std::vector<std::string>{"yen"}));
  EXPECT_TRUE(PlayersOf("Orc", chosen).empty());
}

// The notice is matched by players' highlight rules and by tests of the
// bot, so its bytes are fixed.
TEST(TurnTexts, PassNoticeNamesTheRoundTheLabelAndItsPlayers) {
  // Players follow the label in parentheses, separated by commas; with no players the parentheses
  // are left out.
  const struct {
    int round;
    const char* label;
    std::vector<std::string> players;
    Language language;
    const char* notice;
  } rows[] = {
      {2, "Bob", {"bob"}, Language::English, "Round 2: Bob (bob) acts"},
      {2, "Bob", {"bob"}, Language::Japanese, "第2ラウンド: Bob (bob) の手番"},
      {1, "Orc", {}, Language::English, "Round 1: Orc acts"},
      {1, "Orc", {}, Language::Japanese, "第1ラウンド: Orc の手番"},
      {3, "ボブ", {"bob", "bobby"}, Language::English, "Round 3: ボブ (bob, bobby) acts"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.notice);
    EXPECT_EQ(TurnPassNotice(row.round, row.label, row.players, row.language), row.notice);
  }
}

TEST(TurnTexts, EveryRefusalIsWordedInBothLanguages) {
  const TurnWords words{"!order", "!next"};
  const TurnWords japaneseWords{"#順番", "#次"};
  // This covers every Reason only while its values run from 0 without gaps and OperatorsOnly stays
  // the last one.
  for (int reason = 0; reason <= static_cast<int>(Reason::OperatorsOnly); ++reason) {
    const TurnRefusal refusal{static_cast<Reason>(reason), "Bob"};
    SCOPED_TRACE(reason);
    const std::string english = TurnRefusalText(refusal, words, Language::English);
    const std::string japanese = TurnRefusalText(refusal, japaneseWords, Language::Japanese);
    // A coarse check that rules out empty or near-empty texts; each text must also differ between
    // the two languages.
    EXPECT_GT(english.size(), 12u) << english;
    EXPECT_GT(japanese.size(), 12u) << japanese;
    EXPECT_NE(english, japanese);
  }
  // Without a suggestion, the NotInOrder text points to the order word with ",+"; with one, it
  // asks "did you mean" instead.
  EXPECT_EQ(TurnRefusalText({Reason::NotInOrder, "Eve"}, words, Language::English),
            "Not run: \"Eve\" is not in the turn order; add it with !order,+Eve");
  EXPECT_EQ(TurnRefusalText({Reason::NotInOrder, "ann", "Ann"}, words, Language::English),
            "Not run: \"ann\" is not in the turn order; did you mean \"Ann\"?");
  EXPECT_EQ(TurnRefusalText({Reason::NoOrder}, japaneseWords, Language::Japanese),
            "このチャンネルにはまだ順番がありません。#順番,A,B のように決めてください");
  // With empty TurnWords, the NoOrder text carries no example command.
  EXPECT_EQ(TurnRefusalText({Reason::NoOrder}, {}, Language::English), "No turn order here yet");
  EXPECT_EQ(TurnOrderText(*Order("R2 Orc >Bob Ann"), Language::English),
            "Turn order, round 2: Orc, Bob (acts), Ann");
  EXPECT_EQ(TurnOrderText(*Order("R2 Orc >Bob Ann"), Language::Japanese),
            "順番 (第2ラウンド): Orc、Bob (手番)、Ann");
}

}  // namespace
}  // namespace distline

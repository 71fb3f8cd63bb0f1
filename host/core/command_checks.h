// The checks the host makes before it calls the library. The library takes
// every command and answers something: a label that is not on the map
// leaves the map as it was (and Dist answers 距離:0m), a number field that
// holds no number reads as 0. A player learns more from a refusal that says
// what was wrong, so the host checks the fields against the channel's
// current map first, the same for every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/trigger_table.h"
#include "host/core/turn_order.h"

namespace distline {

struct Refusal {
  enum class Reason {
    MissingNumber,         // the number field is empty
    NotANumber,            // `subject` is no whole number of metres
    MissingLabel,          // a label field without a default is empty
    LabelNotOnMap,         // `subject` is no label of the map
    DefaultLabelNotOnMap,  // the label left out became `subject`, which is not on the map
    GroupMarker,           // the label `subject` holds "[" or "]"
    // !undo and !iam, which the host answers itself:
    NothingToUndo,         // the channel `subject` has no recorded change
    UndoNotYours,          // `subject` made the change, and the asker is no operator
    NoEarlierMap,          // the change made the first map
    MapChangedSince,       // the map was changed where the host could not see it
    UnusableLabel,         // !iam: `subject` cannot be a label
    // A typed map the library would read otherwise than written (typed_map.h):
    MapGapWithoutMetres,  // the gap `subject` ("1") has no "m", and a gap follows it
    MapOutOfStep,         // `subject` stands where a gap belongs, or a gap where a label does
    MapStartsWithGap,     // the map `subject` begins with "-"
    MapEndsWithGap,       // the map `subject` ends with a gap and no label after it
    MapUnpairedBracket,   // the "[" or "]" of `subject` pairs with none
    MapLabelTwice,        // the label `subject` stands on the map twice
    // Labels, ranges and melee partners that cannot work (label_rules.h):
    LabelSeparator,       // the label `subject` holds "-", "/", "=", "[" or "]"
    LabelAlreadyOnMap,    // !add: `subject` stands on the map already, at `metres`
    NegativeRange,        // !range: `subject` is below 0
    NotInMelee,           // !release: `subject` is in no melee group
    MeleeWithItself,      // !melee: both labels are `subject`
    // Fields typed with blanks that do not fit the command (blanks_for_commas.h):
    BlanksForCommas,      // `subject` is the comma form the player likely meant
    // A step of the turn order that is not taken: `turn` says why.
    TurnStep,
  };
  Reason reason;
  Action action;
  std::string word;     // the trigger word as typed, for the example: "!range"
  std::string subject;  // UTF-8
  // LabelNotOnMap: the label on the map that `subject` matches in another
  // letter case ("Bob" for "bob"), if any.
  std::optional<std::string> suggestion = std::nullopt;
  std::optional<std::int64_t> metres = std::nullopt;  // LabelAlreadyOnMap: where it stands
  std::optional<TurnRefusal> turn = std::nullopt;      // TurnStep
};

// What a command must not be sent for, or nothing when it may go. `nick`,
// `argumentWord` ("!left,5,Bob") and `mapText` (the channel's current map as
// published, "A-5m-[B/C]-2m-D", "" for none) are UTF-8; without a map text
// (one that could not be read) only the fields are checked. On a channel without
// a map the labels are left unchecked for the editing commands, whose answer
// then says that there is no map; the queries still say which label is
// missing.
// Example: CheckCommand(Action::Dist, "gm", "!dist,Nobody,A", "A-5m-B")
//          -> {LabelNotOnMap, Dist, "!dist", "Nobody"}
//          CheckCommand(Action::Delete, "gm", "!del,b", "A-5m-B")
//          -> {LabelNotOnMap, Delete, "!del", "b", "B"}
std::optional<Refusal> CheckCommand(Action action, std::string_view nick,
                                    std::string_view argumentWord,
                                    std::optional<std::string_view> mapText);

// `argumentWord` with its empty default label field (!left,3) filled with
// the label the player chose with !iam (!left,3,Alice); the word as it is
// when the field holds a label, the action has no such field, or
// `chosenLabel` is empty. The library's own default (the nick's first two
// bytes) then never applies to a player who chose.
// Example: WithChosenLabel(Action::Left, "!left,3", "Alice") -> "!left,3,Alice"
//          WithChosenLabel(Action::Delete, "!del", "Alice")  -> "!del,Alice"
//          WithChosenLabel(Action::Add, "!add,20", "Alice")  -> "!add,20,Alice"
std::string WithChosenLabel(Action action, std::string_view argumentWord,
                            std::string_view chosenLabel);

// The label a command uses when its label field is left empty: the nick's
// first two bytes in Shift-JIS, never half a character ("Bo" for "Bob",
// "太" for "太郎", "a" for "a太"). UTF-8 in and out.
std::string DefaultLabel(std::string_view nick);

// The first `count` fields of an argument word as the library cuts them:
// the last keeps the rest of the word, commas and all; fields the word does
// not reach are empty.
// Example: SplitFields("!left,3", 3)     -> {"!left", "3", ""}
//          SplitFields("!dist,A,B,C", 3) -> {"!dist", "A", "B,C"}
std::vector<std::string_view> SplitFields(std::string_view word, std::size_t count);

}  // namespace distline

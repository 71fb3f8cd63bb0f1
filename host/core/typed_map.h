// A map as players type it after the set word. The library reads any text
// as a map and never says what it could not read: "Goblin-1-5m-Bob" comes
// out as Goblin-1m-5m (the gap without "m" took "5m" for a label and Bob
// for a gap), and a gap typed by a Japanese input method ("５ｍ") reads as
// a label. The host reads the gaps as the player meant them, and refuses a
// map whose labels and gaps are out of step with the mistake named, before
// anything is published.
//
// Only the gaps are read forgivingly; labels stay byte for byte as typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/core/command_checks.h"
#include "host/core/trigger_table.h"

namespace distline {

// The map (UTF-8) with every gap in full-width digits, "＋" or "ｍ" made
// ASCII when that gives a clean gap; everything else as typed.
// Example: ReadTypedMap("ゴブリン-１０ｍ-アン-５ｍ-ボブ") -> "ゴブリン-10m-アン-5m-ボブ"
//          ReadTypedMap("Ｏｒｃ-5m-Bob")                -> "Ｏｒｃ-5m-Bob"
std::string ReadTypedMap(std::string_view map);

// The argument word of a set command with its map read by ReadTypedMap;
// any other word as it is.
// Example: WithTypedMapRead(Action::Set, "!set,Orc-５ｍ-Bob") -> "!set,Orc-5m-Bob"
std::string WithTypedMapRead(Action action, std::string_view argumentWord);

// What is wrong with a typed map, for the refusal: the reason and the part
// of the map it concerns.
struct MapMistake {
  Refusal::Reason reason;
  std::string subject;
};

// The first mistake of a map (UTF-8, after ReadTypedMap), in reading order,
// or nothing for a map the library reads as written. An empty map is left
// to the library's answer.
// Example: FindMapMistake("Goblin-1-5m-Bob") -> {MapGapWithoutMetres, "1"}
//          FindMapMistake("Orc-1m-Orc")      -> {MapLabelTwice, "Orc"}
//          FindMapMistake("A-5-B")           -> nothing (a gap of 5)
std::optional<MapMistake> FindMapMistake(std::string_view map);

}  // namespace distline

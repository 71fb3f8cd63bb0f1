#include "host/core/blanks_for_commas.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "host/core/utf8.h"

namespace distline {
namespace {

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// The words of a text between runs of blanks (the space, the tab and the
// ideographic space).
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words(1);
  while (!text.empty()) {
    const Utf8Character next = NextCharacter(text);
    if (!IsBlank(next.codePoint)) {
      words.back() += text.substr(0, next.length);
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
    text.remove_prefix(next.length);
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// A number of metres as the checks accept it, after full-width folding:
// "3", "-3", "+3m", "３".
bool IsMetres(std::string_view word) {
  std::string number = FoldFullWidth(word);
  if (number.ends_with('m')) number.pop_back();
  if (number.starts_with('+') || number.starts_with('-')) number.erase(0, 1);
  return !number.empty() &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number of fields after the trigger that a player fills; the turn
// order takes a list of labels, as many as are typed.
std::size_t FieldsAfterTrigger(Action action, std::size_t typedWords) {
  if (action == Action::Order) return typedWords;
  const std::size_t fieldCount = InfoOf(action).shape.fieldCount;
  return fieldCount > 0 ? fieldCount - 1 : 0;
}

// The words in the order of the fields the player likely meant: a number
// of metres typed elsewhere goes to the number field.
std::vector<std::string> FieldsMeant(Action action, std::vector<std::string> words) {
  const std::optional<std::size_t> numberField = InfoOf(action).shape.numberField;
  if (!numberField || words.size() < *numberField || IsMetres(words[*numberField - 1])) {
    return words;
  }
  const auto number = std::find_if(words.begin(), words.end(), IsMetres);
  if (number != words.end()) {
    std::string metres = std::move(*number);
    words.erase(number);
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(*numberField - 1), std::move(metres));
  }
  return words;
}

}  // namespace

TypedWord ReadBlanksAsCommas(const TriggerTable& triggers, TypedWord typed) {
  if (typed.ignored.empty()) return typed;
  const std::string trigger = ForgiveCommandWord(triggers, typed.word);
  const auto action = triggers.Find(trigger);
  // A map typed after a blank would also stand in the topic as text after
  // the map; the set word's answer to an empty map names the comma form.
  if (!action || *action == Action::Set || FirstField(trigger) != trigger) return typed;
  const CommandShape shape = InfoOf(*action).shape;
  const std::vector<std::string> words = Words(typed.ignored);
  if (words.size() + 1 > shape.fieldCount) return typed;
  if (shape.numberField &&
      (words.size() < *shape.numberField || !IsMetres(words[*shape.numberField - 1]))) {
    return typed;
  }
  std::string word = typed.word;
  for (const std::string& field : words) word += "," + field;
  return {word, ""};
}

std::optional<Refusal> RefuseUnfittingBlanks(const TriggerTable& triggers,
                                             const TypedWord& typed) {
  if (typed.ignored.empty()) return std::nullopt;
  const std::string trigger = ForgiveCommandWord(triggers, typed.word);
  const auto action = triggers.Find(trigger);
  if (!action || *action == Action::Set || FirstField(trigger) != trigger) return std::nullopt;
  std::vector<std::string> words = Words(typed.ignored);
  const std::size_t fields = FieldsAfterTrigger(*action, words.size());
  if (fields == 0 || words.empty()) return std::nullopt;
  words = FieldsMeant(*action, std::move(words));
  words.resize(std::min(words.size(), fields));
  std::string meant = typed.word;
  for (const std::string& field : words) meant += "," + field;
  return Refusal{Refusal::Reason::BlanksForCommas, *action, typed.word, meant};
}

}  // namespace distline

#include "host/core/trigger_table.h"

#include <algorithm>

#include "host/core/display_width.h"

namespace distline {
namespace {

constexpr std::string_view kTriggerSection = "triggers";
constexpr std::string_view kNoAction = "none";
// Where the help's summaries start, so that they line up.
constexpr int kHelpColumn = 28;

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

// A trigger word ends at the first comma of what the user types and is one
// word of the command text, so it can hold neither a comma nor a blank.
bool IsUsableWord(std::string_view word) {
  return !word.empty() && word.find_first_of(", \t") == std::string_view::npos;
}

ConfigError BadLine(const ConfigEntry& entry, const std::string& problem) {
  return ConfigError(entry.source + ":" + std::to_string(entry.lineNumber) +
                     ": " + problem);
}

}  // namespace

const std::vector<ActionInfo>& AllActions() {
  static const std::vector<ActionInfo> actions = {
      {Action::Set, "set", CommandExport::Set, ",line",
       "set the whole line, e.g. A-5m-[B/C]-2m-D"},
      {Action::Left, "left", CommandExport::Move, ",metres[,label]",
       "move a label towards the start of the line"},
      {Action::Right, "right", CommandExport::Move, ",metres[,label]",
       "move a label towards the end of the line"},
      {Action::Add, "add", CommandExport::Add, ",position[,label]",
       "add a label that many metres from the first"},
      {Action::Delete, "delete", CommandExport::Delete, "[,label]",
       "take a label off the line"},
      {Action::Dist, "dist", CommandExport::Dist, ",label[,label]",
       "tell the distance between two labels"},
      {Action::Range, "range", CommandExport::Range, ",metres[,label]",
       "list the labels within metres of a label"},
      {Action::Melee, "melee", CommandExport::Melee, ",target[,label]",
       "put a label and its group in melee with the target"},
      {Action::Release, "release", CommandExport::Release, "[,label]",
       "break up the melee group of the label"},
  };
  return actions;
}

const ActionInfo& InfoOf(Action action) {
  return AllActions()[static_cast<std::size_t>(action)];
}

std::optional<Action> ActionNamed(std::string_view name) {
  for (const auto& info : AllActions()) {
    if (EqualIgnoringAsciiCase(info.name, name)) return info.action;
  }
  return std::nullopt;
}

TriggerTable TriggerTable::Defaults() {
  TriggerTable table;
  const std::pair<std::string_view, Action> words[] = {
      {"!set", Action::Set},         {"!left", Action::Left},
      {"!right", Action::Right},     {"!add", Action::Add},
      {"!del", Action::Delete},      {"!dist", Action::Dist},
      {"!range", Action::Range},     {"!melee", Action::Melee},
      {"!release", Action::Release}, {"#設定", Action::Set},
      {kLeftWord, Action::Left},     {kRightWord, Action::Right},
      {"#追加", Action::Add},        {"#削除", Action::Delete},
      {"#距離", Action::Dist},       {"#範囲", Action::Range},
      {"#接敵", Action::Melee},      {"#離脱", Action::Release},
  };
  for (const auto& [word, action] : words) table.Bind(word, action);
  return table;
}

void TriggerTable::Apply(const std::vector<ConfigEntry>& entries) {
  for (const auto& entry : entries) {
    if (entry.section != kTriggerSection) continue;
    if (!IsUsableWord(entry.key)) {
      throw BadLine(entry, "the trigger word \"" + entry.key +
                               "\" may hold no comma or blank");
    }
    if (EqualIgnoringAsciiCase(entry.value, kNoAction)) {
      Unbind(entry.key);
    } else if (const auto action = ActionNamed(entry.value)) {
      Bind(entry.key, *action);
    } else {
      throw BadLine(entry, "unknown action \"" + entry.value +
                               "\" (set, left, right, add, delete, dist, "
                               "range, melee, release or none)");
    }
  }
}

void TriggerTable::Bind(std::string_view word, Action action) {
  Unbind(word);
  triggers_.push_back({std::string(word), action});
}

void TriggerTable::Unbind(std::string_view word) {
  std::erase_if(triggers_, [&](const Trigger& trigger) {
    return EqualIgnoringAsciiCase(trigger.word, word);
  });
}

std::optional<Action> TriggerTable::Find(std::string_view word) const {
  for (const auto& trigger : triggers_) {
    if (EqualIgnoringAsciiCase(trigger.word, word)) return trigger.action;
  }
  return std::nullopt;
}

std::optional<TriggeredCall> TriggerTable::Resolve(
    std::string_view argumentWord) const {
  const std::string_view word = FirstField(argumentWord);
  const auto action = Find(word);
  if (!action) return std::nullopt;
  const std::string_view rest = argumentWord.substr(word.size());
  std::string direction(word);
  if (*action == Action::Left) direction = kLeftWord;
  if (*action == Action::Right && word == kLeftWord) direction = kRightWord;
  return TriggeredCall{*action, InfoOf(*action).command, direction + std::string(rest)};
}

std::vector<std::string> TriggerTable::WordsFor(Action action) const {
  std::vector<std::string> words;
  for (const auto& trigger : triggers_) {
    if (trigger.action == action) words.push_back(trigger.word);
  }
  return words;
}

std::string TriggerTable::HelpText() const {
  std::string help;
  for (const auto& info : AllActions()) {
    const auto words = WordsFor(info.action);
    if (words.empty()) continue;
    std::string line = "  " + words.front() + std::string(info.arguments);
    line.append(static_cast<std::size_t>(std::max(1, kHelpColumn - DisplayWidth(line))), ' ');
    line += info.summary;
    for (std::size_t i = 1; i < words.size(); ++i) {
      line += (i == 1 ? " (also " : ", ") + words[i];
    }
    if (words.size() > 1) line += ")";
    help += line + "\n";
  }
  return help;
}

std::string_view FirstField(std::string_view argumentWord) {
  return argumentWord.substr(0, argumentWord.find(','));
}

}  // namespace distline

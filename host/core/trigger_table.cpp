/*
 * Holds the catalogue of actions, the console's session words and the TriggerTable that maps typed
 * words to actions. AllActions keeps one ActionInfo row per Action, and InfoOf finds a row by the
 * enum's numeric value. Defaults binds the shipped words, and Apply then lays a settings file's
 * [triggers] section over them, rebinding or unbinding words. Resolve looks up the first
 * comma-separated field of a message and gives a call only for actions whose row names a library
 * export. WordFor picks a bound word for the answer's language by whether the word is pure ASCII.
 */
#include "host/core/trigger_table.h"

#include <algorithm>

#include "host/core/ascii.h"
#include "host/core/own_commands.h"

namespace distline {
namespace {

// The settings value that removes a word's binding instead of naming an action. It is compared
// ignoring ASCII case, so "None" also unbinds, and ActionNames lists it last.
constexpr std::string_view kNoAction = "none";

// A trigger word ends at the first comma of what the user types and is one
// word of the command text, so it can hold neither a comma nor a blank.
bool IsUsableWord(std::string_view word) {
  // Only space and tab count as blanks here. An empty key is refused as well.
  return !word.empty() && word.find_first_of(", \t") == std::string_view::npos;
}

// Puts the entry's place in front of the problem through AtLine, so every ConfigError thrown by
// Apply names the settings line it came from.
ConfigError BadLine(const ConfigEntry& entry, const std::string& problem) {
  return ConfigError(AtLine(entry, problem));
}

}  // namespace

// One row per action, in the order the help lists them and of the enum.
// The rows name the host's own handlers, as the library's export rows name
// their commands, so this file sees own_commands.h.
const std::vector<ActionInfo>& AllActions() {
  // Built once on the first call and handed out by reference for the rest of the program. Each
  // shape counts the trigger as field 0, so for left "!left,5,Bob" is {"!left", "5", "Bob"}:
  // fieldCount 3, metres in field 1, the optional label in field 2. Rows with neither command nor
  // own (map, help) are answered elsewhere. Resolve gives nullopt for every row without a command,
  // own rows included.
  static const std::vector<ActionInfo> actions = {
      {
          .action = Action::Set,
          .name = "set",
          .command = CommandExport::Set,
          .shape = {.fieldCount = 2},
          .editsMap = true,
          .arguments = ",line",
          .argumentsJapanese = ",距離線",
          .example = ",Orc-5m-[Bob/Ann]-2m-Eve",
          .summary = "set the whole line",
          .summaryJapanese = "距離線を丸ごと設定する",
      },
      {
          .action = Action::Left,
          .name = "left",
          .command = CommandExport::Move,
          .shape = {.fieldCount = 3, .numberField = 1, .defaultLabelField = 2},
          .editsMap = true,
          .arguments = ",metres[,label]",
          .argumentsJapanese = ",メートル[,ラベル]",
          .example = ",5,Bob",
          .summary = "move a label towards the start of the line",
          .summaryJapanese = "ラベルを線の始まりの方へ動かす",
      },
      {
          .action = Action::Right,
          .name = "right",
          .command = CommandExport::Move,
          .shape = {.fieldCount = 3, .numberField = 1, .defaultLabelField = 2},
          .editsMap = true,
          .arguments = ",metres[,label]",
          .argumentsJapanese = ",メートル[,ラベル]",
          .example = ",5,Bob",
          .summary = "move a label towards the end of the line",
          .summaryJapanese = "ラベルを線の終わりの方へ動かす",
      },
      {
          .action = Action::Add,
          .name = "add",
          .command = CommandExport::Add,
          .shape = {.fieldCount = 3, .numberField = 1, .newLabelField = 2},
          .editsMap = true,
          .arguments = ",position[,label]",
          .argumentsJapanese = ",位置[,ラベル]",
          .example = ",10,Orc",
          .summary = "add a label that many metres from the first",
          .summaryJapanese = "先頭から指定の距離にラベルを置く",
      },
      {
          .action = Action::Delete,
          .name = "delete",
          .command = CommandExport::Delete,
          .shape = {.fieldCount = 2, .defaultLabelField = 1},
          .editsMap = true,
          .arguments = "[,label]",
          .argumentsJapanese = "[,ラベル]",
          .example = ",Orc",
          .summary = "take a label off the line",
          .summaryJapanese = "ラベルを線から外す",
      },
      {
          .action = Action::Dist,
          .name = "dist",
          .command = CommandExport::Dist,
          .shape = {.fieldCount = 3, .givenLabelField = 1, .defaultLabelField = 2},
          .arguments = ",label[,label]",
          .argumentsJapanese = ",ラベル[,ラベル]",
          .example = ",Bob,Orc",
          .summary = "tell the distance between two labels",
          .summaryJapanese = "二つのラベルの距離を答える",
      },
      {
          .action = Action::Range,
          .name = "range",
          .command = CommandExport::Range,
          .shape = {.fieldCount = 3, .numberField = 1, .defaultLabelField = 2},
          .arguments = ",metres[,label]",
          .argumentsJapanese = ",メートル[,ラベル]",
          .example = ",10,Bob",
          .summary = "list the labels within metres of a label",
          .summaryJapanese = "ラベルから指定の距離内にいるラベルを挙げる",
      },
      {
          .action = Action::Melee,
          .name = "melee",
          .command = CommandExport::Melee,
          .shape = {.fieldCount = 3, .givenLabelField = 1, .defaultLabelField = 2},
          .editsMap = true,
          .arguments = ",target[,label]",
          .argumentsJapanese = ",相手[,ラベル]",
          .example = ",Orc,Bob",
          .summary = "put a label and its group in melee with the target",
          .summaryJapanese = "ラベルを仲間ごと相手と接敵させる",
      },
      {
          .action = Action::Release,
          .name = "release",
          .command = CommandExport::Release,
          .shape = {.fieldCount = 2, .defaultLabelField = 1},
          .editsMap = true,
          .arguments = "[,label]",
          .argumentsJapanese = "[,ラベル]",
          .example = ",Bob",
          .summary = "break up the melee group of the label",
          .summaryJapanese = "ラベルのいる接敵グループを解く",
      },
      {
          .action = Action::Map,
          .name = "map",
          .summary = "draw the channel's map",
          .summaryJapanese = "チャンネルの距離線を図で出す",
      },
      {
          .action = Action::Help,
          .name = "help",
          .summary = "list these commands",
          .summaryJapanese = "このコマンド一覧を出す",
      },
      {
          .action = Action::Undo,
          .name = "undo",
          .own = &OwnCommands::Undo,
          .editsMap = true,
          .summary = "take back the last change of the map; again to redo it",
          .summaryJapanese = "距離線の直前の変更を取り消す。もう一度でやり直す",
      },
      {
          .action = Action::History,
          .name = "history",
          .own = &OwnCommands::History,
          .summary = "show the last changes of the map",
          .summaryJapanese = "距離線の最近の変更を見せる",
      },
      {
          .action = Action::Iam,
          .name = "iam",
          .own = &OwnCommands::Iam,
          .shape = {.fieldCount = 2},
          .arguments = "[,label]",
          .argumentsJapanese = "[,ラベル]",
          .example = ",Alice",
          .summary = "play a label: commands without a label act on it",
          .summaryJapanese = "ラベルを演じる。ラベルを省いたコマンドはそのラベルに効く",
      },
      {
          .action = Action::Order,
          .name = "order",
          .own = &OwnCommands::Turn,
          .shape = {.fieldCount = 2},
          .editsMap = true,
          .arguments = "[,label,…]",
          .argumentsJapanese = "[,ラベル,…]",
          .example = ",Orc,Bob,Ann",
          .summary = "set the turn order (round 1); alone: show it; ,+label[,after]: add one",
          .summaryJapanese = "手番の順番を決める (第1ラウンド)。単独で表示、,+ラベル[,後] で追加",
      },
      {
          .action = Action::Next,
          .name = "next",
          .own = &OwnCommands::Turn,
          .editsMap = true,
          .summary = "pass the turn on; after the last, the next round starts",
          .summaryJapanese = "手番を次へ渡す。最後の次は次のラウンド",
      },
      {
          .action = Action::Prev,
          .name = "prev",
          .own = &OwnCommands::Turn,
          .editsMap = true,
          .summary = "step back one turn",
          .summaryJapanese = "手番を一つ戻す",
      },
      {
          .action = Action::Turn,
          .name = "turn",
          .own = &OwnCommands::Turn,
          .shape = {.fieldCount = 2},
          .editsMap = true,
          .arguments = ",label",
          .argumentsJapanese = ",ラベル",
          .example = ",Bob",
          .summary = "give the turn to a label",
          .summaryJapanese = "ラベルに手番を渡す",
      },
      {
          .action = Action::Delay,
          .name = "delay",
          .own = &OwnCommands::Turn,
          .shape = {.fieldCount = 2},
          .editsMap = true,
          .arguments = "[,after]",
          .argumentsJapanese = "[,後]",
          .example = ",Ann",
          .summary = "the acting label waits (after a label, or to the end) and the turn passes",
          .summaryJapanese = "手番のラベルが待機する (ラベルの後か最後へ)。手番は次へ",
      },
      {
          .action = Action::End,
          .name = "end",
          .own = &OwnCommands::Turn,
          .editsMap = true,
          .summary = "end the fight: the map and the order leave the topic",
          .summaryJapanese = "戦闘を終える。距離線と順番がトピックから外れる",
      },
  };
  return actions;
}

namespace {

// "set, left, …, iam or none": what a settings file may bind a word to.
std::string ActionNames() {
  std::string names;
  for (const auto& info : AllActions()) names += std::string(info.name) + ", ";
  // Drops the ", " after the last name. The table is never empty, so there are always two
  // characters to drop. The result ends "…, delay, end or none".
  names.resize(names.size() - 2);
  return names + " or " + std::string(kNoAction);
}

}  // namespace

const std::vector<SessionWordInfo>& SessionWords() {
  // Built once and kept. Words are matched exactly, so "Quit" is not "quit"; a leading "/" must be
  // gone before the lookup.
  static const std::vector<SessionWordInfo> words = {
      {SessionAction::Help, {"help", "?"}, "", "this list", "この一覧"},
      {SessionAction::Show,
       {"show", "look"},
       "",
       "draw the stored line again",
       "保存された距離線をもう一度描く"},
      {SessionAction::Nick, {"nick"}, " NAME", "play as another nick", "別のニックで遊ぶ"},
      {SessionAction::Channel,
       {"channel"},
       " NAME",
       "play in another channel",
       "別のチャンネルで遊ぶ"},
      {SessionAction::Quit,
       {"quit", "exit"},
       "",
       "leave (also Ctrl-D or Ctrl-C)",
       "終わる (Ctrl-D か Ctrl-C でも)"},
  };
  return words;
}

// Scans rows in order and returns the first row listing the word, so "?" gives Help and "exit"
// gives Quit. The match is case-sensitive, unlike trigger words.
std::optional<SessionAction> FindSessionWord(std::string_view word) {
  for (const auto& info : SessionWords()) {
    for (const std::string_view each : info.words) {
      if (each == word) return info.action;
    }
  }
  return std::nullopt;
}

// A row missing for an action fails loudly here, never reads past the rows.
const ActionInfo& InfoOf(Action action) {
  // The index is the enum's value, so a row placed out of enum order returns the wrong info
  // without throwing. Only a table shorter than the enum throws std::out_of_range.
  return AllActions().at(static_cast<std::size_t>(action));
}

std::optional<Action> ActionNamed(std::string_view name) {
  for (const auto& info : AllActions()) {
    // ASCII case is ignored, so "LEFT" and "Left" both give Action::Left. The first matching row
    // wins.
    if (EqualIgnoringAsciiCase(info.name, name)) return info.action;
  }
  return std::nullopt;
}

TriggerTable TriggerTable::Defaults() {
  TriggerTable table;
  // Each action gets an English "!" word and a Japanese "#" word, and Delete's English word is
  // "!del". Binding in this order puts them into triggers_ in this order, so WordsFor(Left) gives
  // {"!left", "#左"}.
  const std::pair<std::string_view, Action> words[] = {
      {"!set", Action::Set},     {"!left", Action::Left},   {"!right", Action::Right},
      {"!add", Action::Add},     {"!del", Action::Delete},  {"!dist", Action::Dist},
      {"!range", Action::Range}, {"!melee", Action::Melee}, {"!release", Action::Release},
      {"#設定", Action::Set},    {"#左", Action::Left},     {"#右", Action::Right},
      {"#追加", Action::Add},    {"#削除", Action::Delete}, {"#距離", Action::Dist},
      {"#範囲", Action::Range},  {"#接敵", Action::Melee},  {"#離脱", Action::Release},
      {"!map", Action::Map},     {"#地図", Action::Map},
      {"!help", Action::Help},   {"#ヘルプ", Action::Help},
      {"!undo", Action::Undo},   {"#取消", Action::Undo},
      {"!history", Action::History}, {"#履歴", Action::History},
      {"!iam", Action::Iam},     {"#自分", Action::Iam},
      {"!order", Action::Order}, {"#順番", Action::Order},
      {"!next", Action::Next},   {"#次", Action::Next},
      {"!prev", Action::Prev},   {"#前", Action::Prev},
      {"!turn", Action::Turn},   {"#手番", Action::Turn},
      {"!delay", Action::Delay}, {"#待機", Action::Delay},
      {"!end", Action::End},     {"#終了", Action::End},
  };
  // Bind removes any earlier binding first, so a word repeated in this list would keep only its
  // last action.
  for (const auto& [word, action] : words) table.Bind(word, action);
  return table;
}

void TriggerTable::Apply(const std::vector<ConfigEntry>& entries) {
  // Lines apply in file order, so a later line for the same word overrides an earlier one. A throw
  // stops at the first bad line, and the lines before it stay applied to the table.
  for (const auto& entry : entries) {
    if (entry.section != kTriggerSectionName) continue;
    if (!IsUsableWord(entry.key)) {
      throw BadLine(entry, "the trigger word \"" + entry.key + "\" may hold no comma or blank");
    }
    // "none" is tested before the action names, so no action can be named none. Unbinding a word
    // that is not bound changes nothing.
    if (EqualIgnoringAsciiCase(entry.value, kNoAction)) {
      Unbind(entry.key);
    } else if (const auto action = ActionNamed(entry.value)) {
      Bind(entry.key, *action);
    } else {
      // The message lists every valid name, from ActionNames, so the user sees the choices.
      throw BadLine(entry, "unknown action \"" + entry.value + "\" (" + ActionNames() + ")");
    }
  }
}

void TriggerTable::Bind(std::string_view word, Action action) {
  // Removing first keeps every word, ignoring ASCII case, at most once in triggers_. A rebound
  // word moves to the end. After "!left = right" over the defaults, WordsFor(Right) is {"!right",
  // "#右", "!left"} and Left keeps only "#左". The new spelling is the one stored.
  Unbind(word);
  triggers_.push_back({std::string(word), action});
}

void TriggerTable::Unbind(std::string_view word) {
  // The lambda captures `word` by reference, so the erase compares every stored word against the
  // word as given.
  std::erase_if(triggers_,
                [&](const Trigger& trigger) { return EqualIgnoringAsciiCase(trigger.word, word); });
}

std::optional<Action> TriggerTable::Find(std::string_view word) const {
  // A linear scan. Since Bind keeps words unique, the first match is the only one.
  for (const auto& trigger : triggers_) {
    if (EqualIgnoringAsciiCase(trigger.word, word)) return trigger.action;
  }
  return std::nullopt;
}

std::optional<TriggeredCall> TriggerTable::Resolve(std::string_view argumentWord) const {
  // "!left,5,Bob" looks up "!left", which gives Left, and Left's row names Move, so the call is
  // {Left, Move}. A message with no comma is looked up whole.
  const auto action = Find(FirstField(argumentWord));
  // Unknown words and every action without an export, such as map, help, undo, iam and the turn
  // words, give nullopt here.
  if (!action || !InfoOf(*action).command) return std::nullopt;
  return TriggeredCall{*action, *InfoOf(*action).command};
}

std::vector<std::string> TriggerTable::WordsFor(Action action) const {
  // The actions are matched exactly and the words come out in table order, which Bind's
  // move-to-end keeps.
  std::vector<std::string> words;
  for (const auto& trigger : triggers_) {
    if (trigger.action == action) words.push_back(trigger.word);
  }
  return words;
}

std::string_view FirstField(std::string_view argumentWord) {
  // With no comma, find returns npos and substr keeps the whole text. An empty argument gives an
  // empty field.
  return argumentWord.substr(0, argumentWord.find(','));
}

std::string SetWordFor(const TriggerTable& triggers, Language language) {
  // Only names the Set action for WordFor.
  return WordFor(triggers, Action::Set, language);
}

std::string WordFor(const TriggerTable& triggers, Action action, Language language) {
  // Picks the first word of the wanted kind: a word is English when every byte is below 0x80 and
  // Japanese when any byte is not. If Set is bound only to "!set", a Japanese answer still gets
  // "!set" from the fallback. An action with no words gives "".
  const auto words = triggers.WordsFor(action);
  const auto inLanguage = std::ranges::find_if(words, [&](const std::string& word) {
    const bool ascii = std::ranges::all_of(
        word, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii == (language == Language::English);
  });
  if (inLanguage != words.end()) return *inLanguage;
  return words.empty() ? "" : words.front();
}

}  // namespace distline

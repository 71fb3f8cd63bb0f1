// The trigger words: what a user types as the first comma-separated field
// of a message ("!left" in "!left,5,Bob") and which action, and so which
// export, it stands for. What field 0 then becomes in the command text is
// the command text's business (host/core/command_text.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/config_file.h"
#include "host/core/language.h"
#include "host/core/library_loader.h"

namespace distline {

// What a trigger does. Left and Right both call Move; Map, Help, Undo,
// History, Iam and the turn order's words (Order to End) are the host's
// own and call no export: Map shows the channel's newest map as a picture.
enum class Action {
  Set, Left, Right, Add, Delete, Dist, Range, Melee, Release, Map, Help, Undo, History, Iam,
  Order, Next, Prev, Turn, Delay, End
};

// Which fields of an action's argument word hold what. Field 0 is the
// trigger word; the last field keeps any further commas, as the library
// cuts the word. The number field and the commas between fields are
// structure, read forgivingly (forgiving_input.h); the label fields are the
// players' own text, checked against the map (command_checks.h).
struct CommandShape {
  std::size_t fieldCount = 1;
  std::optional<std::size_t> numberField = std::nullopt;  // metres: "5", "-3", "5m"
  // A label that must be given and be on the map: !dist's first.
  std::optional<std::size_t> givenLabelField = std::nullopt;
  // A label that may be left out: empty means the label the player chose
  // with !iam, or else the nick's first two bytes.
  std::optional<std::size_t> defaultLabelField = std::nullopt;
  // A label the command puts on the map, which need not be there yet.
  std::optional<std::size_t> newLabelField = std::nullopt;
};

class OwnCommands;
struct OwnCommand;
struct CommandResult;
// A command of the host's own on a channel's history (own_commands.h).
using OwnCommandHandler = CommandResult (OwnCommands::*)(const OwnCommand&);

// Everything about an action: its name in settings files, who carries it
// out, the shape of its argument word, whether it changes the map, and what
// the help shows of it. A new action is one row of AllActions, its handler
// and its texts.
struct ActionInfo {
  Action action;
  std::string_view name;  // "left"
  // Who carries it out: a library export, or a command of the host's own;
  // neither for help and map, which the round trip answers itself.
  std::optional<CommandExport> command = std::nullopt;  // CommandExport::Move
  OwnCommandHandler own = nullptr;
  CommandShape shape = {};
  // Whether it changes the map (a query or a word of the host's own that
  // only shows something does not): the checks leave the labels of an
  // editing command on a channel without a map to the answer that says so.
  bool editsMap = false;
  std::string_view arguments = {};          // ",metres[,label]"
  std::string_view argumentsJapanese = {};  // ",メートル[,ラベル]"
  std::string_view example = {};            // ",5,Bob"
  std::string_view summary = {};            // "move a label towards the start"
  std::string_view summaryJapanese = {};    // the same in Japanese
};

// Every action, in the order the help lists them.
const std::vector<ActionInfo>& AllActions();
const ActionInfo& InfoOf(Action action);
// The action of a settings-file name such as "left"; nullopt if none.
std::optional<Action> ActionNamed(std::string_view name);

struct Trigger {
  std::string word;
  Action action;
};

// The action one message asks for and the export that does it.
struct TriggeredCall {
  Action action;
  CommandExport command;
};

// The section of a settings file that holds trigger words.
inline constexpr std::string_view kTriggerSectionName = "triggers";

// Maps trigger words to actions. Lookup ignores ASCII case, so "!Left"
// works like "!left"; other characters must match exactly.
class TriggerTable {
 public:
  // An empty table.
  TriggerTable() = default;

  // The shipped words: !set !left !right !add !del !dist !range !melee
  // !release !map !help !undo !history !iam !order !next !prev !turn !delay
  // !end, and the Japanese #設定 #左 #右 #追加 #削除 #距離 #範囲 #接敵 #離脱
  // #地図 #ヘルプ #取消 #履歴 #自分 #順番 #次 #前 #手番 #待機 #終了.
  static TriggerTable Defaults();

  // Applies the [triggers] section of a settings file to this table, one
  // line per word:
  //   [triggers]
  //   !l = left       # adds a word (or rebinds it)
  //   !del = none     # takes a word away
  // Other sections are left for other readers. Throws ConfigError for an
  // unknown action name or a word that holds a comma or a blank.
  void Apply(const std::vector<ConfigEntry>& entries);

  // Binds `word` to `action`, replacing an earlier binding of the word.
  void Bind(std::string_view word, Action action);
  void Unbind(std::string_view word);

  std::optional<Action> Find(std::string_view word) const;

  // The call for an argument word such as "!left,5,Bob", or nullopt when
  // its field 0 is no trigger word or a word of the host's own (map, help,
  // undo, history, iam).
  // Example: Resolve("!left,5,Bob") -> {Left, Move}
  std::optional<TriggeredCall> Resolve(std::string_view argumentWord) const;

  // The trigger words of an action in table order, e.g. {"!left", "#左"}.
  std::vector<std::string> WordsFor(Action action) const;

 private:
  std::vector<Trigger> triggers_;
};

// The console's own words: what a player types in an interactive session
// that never reaches a channel ("nick Bob", "/quit"). They sit beside the
// trigger words so that the session's help is made from them the same way.
enum class SessionAction { Help, Show, Nick, Channel, Quit };

struct SessionWordInfo {
  SessionAction action;
  std::vector<std::string_view> words;  // the first is the one the help shows
  std::string_view arguments;           // " NAME"
  std::string_view summary;             // "play as another nick"
  std::string_view summaryJapanese;     // the same in Japanese
};

// Every session word, in the order the help lists them.
const std::vector<SessionWordInfo>& SessionWords();

// The session action of a typed word ("quit", "exit"; a leading "/" as in
// IRC clients is taken off by the caller); nullopt for any other word.
std::optional<SessionAction> FindSessionWord(std::string_view word);

// The word that starts a map, in the language of the answer when the
// table has one: #設定 for Japanese, !set for English; "" when none.
std::string SetWordFor(const TriggerTable& triggers, Language language);
// The same for any action: its word in the language of the answer.
std::string WordFor(const TriggerTable& triggers, Action action, Language language);

// Field 0 of an argument word: everything before its first comma.
std::string_view FirstField(std::string_view argumentWord);

}  // namespace distline

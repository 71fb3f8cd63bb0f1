/*
 * Builds the texts of the interactive console and of script runs. These include the banner and
 * farewell, answers about an unknown or empty line, the nick and channel replies, help headings,
 * and script complaints. Each function picks Japanese or English and returns a new string; none
 * keeps state. Several take a word from the trigger table that may be empty, and then drop the
 * hint that would name it.
 */
#include "host/core/text_catalogue.h"

#include "host/core/text_catalogue_words.h"

namespace distline {

// ---- The console --------------------------------------------------------

std::string BannerText(std::string_view channel, std::string_view nick, std::string_view storeFile,
                       Language language) {
  // The banner is three lines joined by "\n", with a trailing newline, so the caller can print it
  // as is.
  const std::string c(channel), n(nick), f(storeFile);
  if (InJapanese(language)) {
    return "distline: " + c + " で " + n + " として遊びます。\n距離線は " + f +
           " に保存されます。\nhelp でコマンド一覧、Ctrl-D か Ctrl-C で終わります。\n";
  }
  return "distline: you play in " + c + " as " + n + ".\nThe line is kept in " + f +
         ".\nType help for the commands; Ctrl-D or Ctrl-C leaves.\n";
}

std::string ByeText(Language language) { return InJapanese(language) ? "終わります" : "bye"; }

std::string NoCommandText(std::string_view field, std::string_view helpWord, Language language,
                          std::string_view nearest) {
  // With a suggestion, the help word follows in parentheses. Without one, the English wording
  // depends on whether helpWord is exactly "help". Example: ("!lft", "help", English) gives
  // "\"!lft\" is no command; type help to see them", and a help word "!help" gives "; !help lists
  // them".
  const bool ja = InJapanese(language);
  std::string text =
      "\"" + std::string(field) + "\"" + (ja ? " はコマンドではありません" : " is no command");
  if (!nearest.empty()) {
    const std::string n(nearest);
    text += ja ? "。" + n + " のことですか?" : "; did you mean " + n + "?";
    // With no help word, the text stops after the suggestion.
    if (helpWord.empty()) return text;
    const std::string word(helpWord);
    return text + (ja ? " (" + word + " で一覧を出せます)" : " (" + word + " lists them all)");
  }
  if (helpWord.empty()) return text;
  const std::string word(helpWord);
  // Only the English wording treats the literal word "help" specially; Japanese uses one form for
  // every help word.
  return text + (ja                   ? "。" + word + " で一覧を出せます"
                 : helpWord == "help" ? "; type help to see them"
                                      : "; " + word + " lists them");
}

std::string EmptyLineText(std::string_view setWord, Language language) {
  const bool ja = InJapanese(language);
  // The opening parenthesis is closed at the return whether or not a set word was added.
  std::string text = ja ? "(距離線は空です" : "(the line is empty";
  if (!setWord.empty()) {
    text += ja ? "。" + std::string(setWord) + ",Goblin-10m-Bob で始められます"
               : "; start one with " + std::string(setWord) + ",Goblin-10m-Bob";
  }
  return text + ")";
}

std::string NoMapYetText(std::string_view setWord, Language language) {
  const bool ja = InJapanese(language);
  // With no set word there is no example to give, so only the bare fact is stated.
  if (setWord.empty()) return ja ? "このチャンネルには距離線がありません" : "No map here";
  // Example: "!set" gives "!set,A-5m-B".
  const std::string example = std::string(setWord) + ",A-5m-B";
  return ja ? "このチャンネルには距離線がありません。" + example + " のように始めてください"
            : "No map here: start one with " + example;
}

std::string TooNarrowText(int columns, int narrowest, Language language) {
  if (InJapanese(language)) {
    return "(端末の幅が " + std::to_string(columns) + " 桁しかなく、図には " +
           std::to_string(narrowest) + " 桁要ります)";
  }
  // The terminal widths are printed as plain decimals inside parentheses, like EmptyLineText.
  return "(the terminal has " + std::to_string(columns) +
         " columns, too few for the picture, which needs " + std::to_string(narrowest) + ")";
}

std::string CannotShowText(std::string_view why, Language language) {
  return (InJapanese(language) ? "距離線を描けません: " : "cannot show the line: ") +
         std::string(why);
}

std::string IgnoredTextText(std::string_view ignored, Language language) {
  return (InJapanese(language) ? "(コマンドは一語です。無視しました: "
                               : "(a command is one word; ignored: ") +
         std::string(ignored) + ")";
}

std::string NickIsText(std::string_view nick, Language language) {
  const std::string n(nick);
  return InJapanese(language) ? "ニックは " + n + " です。nick NAME で変えられます"
                              : "you are " + n + "; nick NAME changes that";
}

std::string NickChangedText(std::string_view nick, Language language) {
  const std::string n(nick);
  return InJapanese(language) ? "ニックを " + n + " にしました" : "you are now " + n;
}

std::string NickNotOneWordText(std::string_view nick, Language language) {
  const std::string n(nick);
  return InJapanese(language) ? "ニックは一語です。" + n + " のままです"
                              : "a nick is one word; you are still " + n;
}

std::string ChannelIsText(std::string_view channel, Language language) {
  const std::string c(channel);
  return InJapanese(language) ? "チャンネルは " + c + " です。channel NAME で変えられます"
                              : "you play in " + c + "; channel NAME changes that";
}

std::string ChannelChangedText(std::string_view channel, Language language) {
  const std::string c(channel);
  return InJapanese(language) ? c + " で遊びます" : "you play in " + c + " now";
}

std::string ChannelRefusedText(std::string_view channel, ChannelKeyFault fault, Language language) {
  // The reason comes from ChannelKeyText. Example: "#a=b" with its English reason "it holds \"=\""
  // gives "the map of #a=b cannot be stored (it holds \"=\"), so the channel stays".
  const std::string c(channel), w = ChannelKeyText(fault, language);
  return InJapanese(language)
             ? c + " の距離線は保存できないため、チャンネルは変えません (" + w + ")"
             : "the map of " + c + " cannot be stored (" + w + "), so the channel stays";
}

std::string HelpHeading(Language language) {
  // This tests language == Language::Japanese itself rather than calling InJapanese, so only that
  // exact value gets the Japanese heading.
  if (language == Language::Japanese) {
    return "コマンド一覧 (ラベルを省くと、演じると決めたラベル、なければニックの先頭2バイトになります)";
  }
  return "Commands (a label left out is the one you play, else your nick's first two bytes)";
}

std::string PlayHelpHeading(Language language) {
  if (InJapanese(language)) {
    // Each line ends in "\n", and the heading ends with a colon and newline so the command list
    // can follow directly.
    return "チャンネルのコマンド。ラベルを省くと、演じると決めたラベル、なければ\n"
           "ニックの先頭2バイトになります (Bob なら Bo、太郎 なら 太):\n";
  }
  return "Commands for the channel; a label left out is the one you play, else\n"
         "your nick's first two bytes (Bo for Bob, 太 for 太郎):\n";
}

std::string SessionWordsHeading(Language language) {
  return InJapanese(language) ? "この画面だけの言葉:\n" : "Words of the session:\n";
}

std::string PlayHelpExample(Language language) {
  // Japanese gets an empty string, so the Japanese help has no example line.
  if (InJapanese(language)) return "";
  return "Example: !set,Goblin-10m-Bob  then  !left,4,Bob  then  !dist,Goblin,Bob\n";
}

std::string ScriptLineText(int number, std::string_view why, Language language) {
  const std::string n = std::to_string(number);
  // `why` is appended as given and is not translated here. Example: 3 in Japanese gives "3 行目: "
  // before it.
  return (InJapanese(language) ? n + " 行目: " : "line " + n + ": ") + std::string(why);
}

std::string NotThreeWordsText(Language language) {
  return InJapanese(language) ? "ニック、チャンネル、コマンドの三語が要ります"
                              : "expected three words: nick channel command";
}

std::string LineTooLongText(std::size_t limit, Language language) {
  const std::string bytes = std::to_string(limit);
  return InJapanese(language)
             ? "行が " + bytes + " バイトより長く、どのコマンドよりも長いので飛ばしました"
             : "the line is longer than " + bytes + " bytes, more than any command; it was skipped";
}

}  // namespace distline

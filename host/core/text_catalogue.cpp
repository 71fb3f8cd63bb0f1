#include "host/core/text_catalogue.h"

#include <cstdio>

#include "distance.h"
#include "host/core/trigger_table.h"

namespace distline {
namespace {

bool InJapanese(Language language) { return language == Language::Japanese; }

// How a notice names the map the channel shows.
std::string TheMapIs(Language language, std::string_view mapUtf8) {
  if (InJapanese(language)) {
    return mapUtf8.empty() ? "距離線はありません" : "現在の距離線: " + std::string(mapUtf8);
  }
  return mapUtf8.empty() ? "the channel has no map" : "the map is " + std::string(mapUtf8);
}

std::string HexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string CodePointName(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

}  // namespace

// ---- What came of a command ---------------------------------------------

std::string RefusalText(const Refusal& refusal, Language language) {
  const bool ja = InJapanese(language);
  const std::string example = refusal.word + std::string(InfoOf(refusal.action).example);
  const std::string subject = "\"" + refusal.subject + "\"";
  const std::string start = ja ? "実行しません: " : "Not run: ";
  switch (refusal.reason) {
    case Refusal::Reason::MissingNumber:
      return start + (ja ? refusal.word + " にはメートル数が要ります (例 " + example + ")"
                         : refusal.word + " needs a number of metres (e.g. " + example + ")");
    case Refusal::Reason::NotANumber:
      return start + (ja ? subject + " はメートル数 (整数) ではありません (例 " + example + ")"
                         : subject + " is not a whole number of metres (e.g. " + example + ")");
    case Refusal::Reason::MissingLabel:
      return start + (ja ? refusal.word + " にはラベルが要ります (例 " + example + ")"
                         : refusal.word + " needs a label (e.g. " + example + ")");
    case Refusal::Reason::LabelNotOnMap:
      if (refusal.suggestion) {
        // The label is on the map in another letter case: name it.
        const std::string meant = "\"" + *refusal.suggestion + "\"";
        return start + (ja ? subject + " は距離線にいません。" + meant + " のことですか?"
                           : subject + " is not on the map; did you mean " + meant + "?");
      }
      return start + (ja ? subject + " は距離線にいません" : subject + " is not on the map");
    case Refusal::Reason::GroupMarker: {
      const std::string melee = "!" + std::string(InfoOf(Action::Melee).name);
      const std::string release = "!" + std::string(InfoOf(Action::Release).name);
      return start + (ja ? subject + " はラベルにできません。[ と ] は白兵戦のグループの印です: " +
                               melee + " でグループを作り、" + release + " で解きます"
                         : subject + " cannot be a label: [ and ] mark melee groups; form one "
                               "with " + melee + " and break it up with " + release);
    }
    case Refusal::Reason::NothingToUndo:
      return ja ? refusal.subject + " にはまだ取り消せる変更がありません"
                : "Nothing to undo on " + refusal.subject + " yet";
    case Refusal::Reason::UndoNotYours:
      return start + (ja ? "この変更を取り消せるのは " + refusal.subject +
                               " (変更した人) かチャンネルオペレーターだけです"
                         : "only " + refusal.subject +
                               " (who made that change) or a channel operator may undo it");
    case Refusal::Reason::NoEarlierMap:
      return start + (ja ? "その変更の前には距離線がありませんでした"
                         : "there was no map before that change");
    case Refusal::Reason::MapChangedSince:
      return start + (ja ? "その後に距離線がボットの外で変わったので、安全に取り消せません"
                         : "the map was changed outside the bot since then; nothing safe to undo");
    case Refusal::Reason::UnusableLabel:
      return start + (ja ? subject + " はラベルにできません (空白、カンマ、[ と ] は使えません。" +
                               "例 " + example + ")"
                         : subject + " cannot be a label (no blank, comma, [ or ]; e.g. " +
                               example + ")");
    case Refusal::Reason::DefaultLabelNotOnMap:
      break;
  }
  return start +
         (ja ? "ラベルが省かれたのでニックの先頭2バイト " + subject +
                   " を使いましたが、距離線にいません。ラベルを書いてください (例 " + example + ")"
             : "no label was given, so your nick's first two bytes " + subject +
                   " were used, and they are not on the map; name a label (e.g. " + example + ")");
}

std::string WithheldText(Withheld why, std::string_view lineUtf8, Language language) {
  const bool ja = InJapanese(language);
  switch (why) {
    case Withheld::NoMap:
      return ja ? "このチャンネルには距離線がありません。!set,A-5m-B のように始めてください"
                : "No map here: start one with !set,A-5m-B";
    case Withheld::EmptyMap:
      return ja ? "距離線が空になるため、トピックはそのままにします。新しく始めるには !set,A-5m-B"
                : "That would leave the map empty, so the topic stays: start a new one with "
                  "!set,A-5m-B";
    case Withheld::Unchanged:
      return ja ? "距離線は変わりません" : "Nothing changed: the map stays as it is";
    case Withheld::OneLabel:
      break;
  }
  const std::string line(lineUtf8);
  return ja ? "ラベルが一つだけの距離線 (" + line +
                  ") は次のコマンドに引き継がれないため、トピックはそのままにします。"
                  "!set,A-5m-B のように二つ以上で始めてください"
            : "A map of one label (" + line +
                  ") is not kept for the next command, so the topic stays: start a map of "
                  "two, e.g. !set,A-5m-B";
}

std::string NotStoredText(std::string_view cause, Language language) {
  std::string text =
      InJapanese(language) ? "距離線を保存できませんでした" : "the map could not be stored";
  if (!cause.empty()) text += " (" + std::string(cause) + ")";
  return text;
}

std::string EmptyReplyText(EmptyReplyCause cause, Language language) {
  const bool ja = InJapanese(language);
  const std::string limit = std::to_string(DISTANCE_REPLY_SIZE - 1);
  switch (cause) {
    case EmptyReplyCause::TextTooShort:
      return ja ? "結果がありません: コマンドの文が短すぎます "
                  "(ニック、チャンネル、コマンドの三語が要ります)"
                : "No result: the command text is too short (it needs nick, channel and command)";
    case EmptyReplyCause::ResultTooLong:
      return ja ? "結果がありません: 長すぎてライブラリの返答 (" + limit + " バイト) に収まりません"
                : "No result: it would not fit the library's reply of " + limit + " bytes";
    case EmptyReplyCause::NoAnswer:
      break;
  }
  return ja ? "結果がありません: ライブラリが何も答えませんでした"
            : "No result: the library gave no answer";
}

std::string DescribeEncodingProblem(const EncodingProblem& problem, Language language) {
  const bool japanese = language == Language::Japanese;
  switch (problem.kind) {
    case EncodingProblem::Kind::Unwritable: {
      const std::string character =
          "\"" + problem.character + "\" (" + CodePointName(problem.codePoint) + ")";
      return japanese ? character + " は " + problem.to + " で書けない文字です"
                      : character + " cannot be written in " + problem.to;
    }
    case EncodingProblem::Kind::InvalidUtf8:
      return japanese ? "バイト " + HexByte(problem.byte) + " は UTF-8 として正しくありません"
                      : "the byte " + HexByte(problem.byte) + " is not valid UTF-8";
    case EncodingProblem::Kind::Unconvertible:
      break;
  }
  return japanese ? "バイト " + HexByte(problem.byte) + " 以降を " + problem.from + " から " +
                        problem.to + " に変換できません"
                  : "the bytes from " + HexByte(problem.byte) + " on cannot be converted from " +
                        problem.from + " to " + problem.to;
}

std::string UnmappableInputNotice(Language language, std::string_view detail) {
  if (InJapanese(language)) {
    return "Shift-JIS で書けない文字があるため、実行しません: " + std::string(detail);
  }
  return "Not run, the map cannot hold this text: " + std::string(detail);
}

std::string ChannelKeyText(ChannelKeyFault fault, Language language) {
  const bool ja = InJapanese(language);
  switch (fault) {
    case ChannelKeyFault::LineBreak:
      return ja ? "改行を含みます" : "it holds a line break";
    case ChannelKeyFault::Equals:
      return ja ? "\"=\" を含みます" : "it holds \"=\"";
    case ChannelKeyFault::EdgeBlank:
      return ja ? "空白で始まるか終わります" : "it begins or ends with white space";
    case ChannelKeyFault::OpensSection:
      return ja ? "\"[\" で始まります" : "it begins with \"[\"";
    case ChannelKeyFault::OpensComment:
      break;
  }
  return ja ? "\";\" で始まります" : "it begins with \";\"";
}

std::string UnstorableChannelText(std::string_view channel, ChannelKeyFault fault,
                                  Language language) {
  const std::string why = ChannelKeyText(fault, language);
  if (InJapanese(language)) {
    return std::string(channel) + " の距離線は保存できません (" + why + ")";
  }
  return "the map of " + std::string(channel) + " cannot be stored: " + why;
}

std::string UnusableWordText(std::string_view englishDetail, Language language) {
  return InJapanese(language) ? "空の語か、空白を含む語があります" : std::string(englishDetail);
}

std::string NotSentText(std::string_view why, Language language) {
  return (InJapanese(language) ? "送りません: " : "not sent: ") + std::string(why);
}

// ---- The answers to queries --------------------------------------------

std::string DistanceAnswerText(std::string_view first, std::string_view second,
                               std::int64_t metres, Language language, bool plainMarks) {
  const std::string number = std::to_string(metres);
  if (InJapanese(language)) {
    return "距離 " + std::string(first) + (plainMarks ? "-" : "–") + std::string(second) + ": " +
           number + "m";
  }
  return std::string(first) + (plainMarks ? " <-> " : " ↔ ") + std::string(second) + ": " +
         number + " m";
}

std::string RangeAnswerText(std::string_view centre, std::int64_t metres,
                            const std::vector<std::string>& others, Language language) {
  const bool ja = InJapanese(language);
  std::string list;
  for (const std::string& label : others) {
    if (!list.empty()) list += ja ? "、" : ", ";
    list += label;
  }
  if (list.empty()) list = ja ? "なし" : "nobody";
  const std::string number = std::to_string(metres);
  if (ja) return "範囲 " + std::string(centre) + " から " + number + "m 以内: " + list;
  return "Within " + number + " m of " + std::string(centre) + ": " + list;
}

// ---- The history and the labels players chose ----------------------------

std::string HistoryLineText(std::string_view nick, std::string_view age, bool handSetTopic,
                            std::string_view command, std::string_view mapUtf8,
                            Language language) {
  const bool ja = InJapanese(language);
  const std::string what =
      handSetTopic ? (ja ? "トピック「" + std::string(command) + "」"
                         : "topic \"" + std::string(command) + "\"")
                   : std::string(command);
  const std::string map =
      mapUtf8.empty() ? (ja ? "(距離線なし)" : "(no map)") : std::string(mapUtf8);
  if (ja) return std::string(nick) + " (" + std::string(age) + "): " + what + " → " + map;
  return std::string(nick) + ", " + std::string(age) + ": " + what + " → " + map;
}

std::string NoHistoryText(std::string_view channel, Language language) {
  const std::string c(channel);
  return InJapanese(language) ? c + " にはまだ変更の記録がありません"
                              : "No changes recorded on " + c + " yet";
}

std::string ChoseLabelText(std::string_view channel, std::string_view label, Language language) {
  const std::string c(channel), l(label);
  return InJapanese(language)
             ? c + " で " + l + " を演じます。ラベルを省いたコマンドは " + l + " に効きます"
             : "You play " + l + " in " + c + " now; a command without a label acts on " + l;
}

std::string PlaysLabelText(std::string_view channel, std::string_view label, Language language) {
  const std::string c(channel), l(label);
  return InJapanese(language) ? c + " では " + l + " を演じています"
                              : "You play " + l + " in " + c;
}

std::string PlaysNobodyText(std::string_view channel, std::string_view iamWord,
                            Language language) {
  const std::string c(channel), w(iamWord);
  if (InJapanese(language)) {
    return c + " ではまだ誰も演じていません" + (w.empty() ? "" : "。" + w + ",Alice で選べます");
  }
  return "You play nobody in " + c + " yet" + (w.empty() ? "" : "; choose with " + w + ",Alice");
}

// ---- The IRC bot's notices ---------------------------------------------

std::string TopicTooLongNotice(Language language, std::size_t bytes, std::size_t limit) {
  const std::string sizes = std::to_string(bytes) + "/" + std::to_string(limit);
  if (InJapanese(language)) {
    return "距離線が長すぎてトピックに収まらないため、公開しません (" + sizes + " バイト)";
  }
  return "The map is too long for the topic, so it is not published (" + sizes + " bytes)";
}

std::string NeedsOpsNotice(Language language) {
  if (InJapanese(language)) {
    return "トピックを変えられません: "
           "ボットにチャンネルオペレータ権限を与えるか、チャンネルモードを -t にしてください";
  }
  return "Cannot change the topic: give the bot channel-operator status, or set the channel mode "
         "-t";
}

std::string ControlCharacterNotice(Language language, std::string_view shown) {
  if (InJapanese(language)) {
    return "制御文字 (" + std::string(shown) + ") を含むため、実行しません";
  }
  return "Not run, the command holds a control character (" + std::string(shown) + ")";
}

std::string UnsendableReplyNotice(Language language, std::string_view encodingName) {
  if (InJapanese(language)) {
    return "結果に " + std::string(encodingName) + " で送れない文字があります";
  }
  return "The result holds characters that " + std::string(encodingName) + " cannot carry";
}

std::string RefusedTopicNotice(Language language, std::string_view shownMapUtf8) {
  if (InJapanese(language)) {
    return "トピックを変えられないため、直前の移動は反映されていません (" +
           TheMapIs(language, shownMapUtf8) +
           ")。ボットにチャンネルオペレータ権限を与えるか -t にしてから、やり直してください";
  }
  return "Cannot change the topic, so the last moves are lost (" +
         TheMapIs(language, shownMapUtf8) +
         "): give the bot channel-operator status or set the channel mode -t, then repeat them";
}

std::string UnechoedTopicNotice(Language language, std::string_view shownMapUtf8) {
  if (InJapanese(language)) {
    return "サーバーが新しいトピックを返さなかったため、直前の移動は反映されていません (" +
           TheMapIs(language, shownMapUtf8) + ")。やり直してください";
  }
  return "The server did not show the new topic, so the last moves are lost (" +
         TheMapIs(language, shownMapUtf8) + "): please repeat them";
}

std::string OverriddenNotice(Language language, std::string_view setter) {
  if (InJapanese(language)) {
    return std::string(setter) +
           " がトピックを変えたため、送信待ちだった移動は取り消されました。新しいトピックの上でやり"
           "直してください";
  }
  return std::string(setter) +
         " set the topic, so the moves still waiting to be published were dropped: repeat them "
         "on the new map";
}

std::string HandSetTopicBackNotice(Language language, std::string_view setter,
                                   std::string_view topic, bool movesDropped) {
  const std::string who(setter);
  if (InJapanese(language)) {
    return who + " が設定したトピックの後に、送信済みだった古い距離線が届いたため、" + who +
           " のトピックに戻しました" +
           (movesDropped ? "。送信待ちだった移動は取り消されたので、この距離線の上でやり直してください"
                         : "") +
           ": " + std::string(topic);
  }
  return "the bot's older map reached the channel after the topic " + who +
         " set, so that topic is back" +
         (movesDropped ? "; the moves still waiting were dropped: repeat them on this map" : "") +
         ": " + std::string(topic);
}

std::string CommandsInChannelsNotice(Language language, std::string_view helpWord) {
  const std::string help(helpWord);
  if (InJapanese(language)) {
    return "コマンドは私のいるチャンネルで使ってください" +
           (help.empty() ? std::string() : "。ここでは " + help + " だけに答えます");
  }
  return "Commands work in a channel I play in" +
         (help.empty() ? std::string() : "; here I answer only " + help);
}

std::string InvitationDeclinedNotice(Language language, std::string_view channel,
                                     DeclinedInvitation why, std::size_t limit) {
  const std::string name(channel);
  if (InJapanese(language)) {
    switch (why) {
      case DeclinedInvitation::NotInSettings:
        return name + " には入りません: 設定にあるチャンネルでのみ遊びます";
      case DeclinedInvitation::TooManyChannels:
        return name + " には入りません: 招待で入ったチャンネルがすでに " +
               std::to_string(limit) + " あります";
      case DeclinedInvitation::UnusableName:
        break;
    }
    return name + " には入りません: このチャンネルの距離線は保存できません";
  }
  switch (why) {
    case DeclinedInvitation::NotInSettings:
      return "I am not joining " + name + ": I play only in the channels my settings name";
    case DeclinedInvitation::TooManyChannels:
      return "I am not joining " + name + ": I am in " + std::to_string(limit) +
             " channels by invitation already";
    case DeclinedInvitation::UnusableName:
      break;
  }
  return "I am not joining " + name + ": the map of this channel cannot be stored";
}

// ---- The console --------------------------------------------------------

std::string BannerText(std::string_view channel, std::string_view nick, std::string_view storeFile,
                       Language language) {
  const std::string c(channel), n(nick), f(storeFile);
  if (InJapanese(language)) {
    return "distline: " + c + " で " + n + " として遊びます。\n距離線は " + f +
           " に保存されます。\nhelp でコマンド一覧、Ctrl-D か Ctrl-C で終わります。\n";
  }
  return "distline: you play in " + c + " as " + n + ".\nThe line is kept in " + f +
         ".\nType help for the commands; Ctrl-D or Ctrl-C leaves.\n";
}

std::string ByeText(Language language) { return InJapanese(language) ? "終わります" : "bye"; }

std::string NoCommandText(std::string_view field, std::string_view helpWord, Language language) {
  const bool ja = InJapanese(language);
  std::string text =
      "\"" + std::string(field) + "\"" + (ja ? " はコマンドではありません" : " is no command");
  if (helpWord.empty()) return text;
  const std::string word(helpWord);
  return text + (ja                   ? "。" + word + " で一覧を出せます"
                 : helpWord == "help" ? "; type help to see them"
                                      : "; " + word + " lists them");
}

std::string EmptyLineText(std::string_view setWord, Language language) {
  const bool ja = InJapanese(language);
  std::string text = ja ? "(距離線は空です" : "(the line is empty";
  if (!setWord.empty()) {
    text += ja ? "。" + std::string(setWord) + ",Goblin-10m-Bob で始められます"
               : "; start one with " + std::string(setWord) + ",Goblin-10m-Bob";
  }
  return text + ")";
}

std::string NoMapYetText(std::string_view setWord, Language language) {
  const bool ja = InJapanese(language);
  std::string text = ja ? "まだ距離線がありません" : "no map yet";
  if (setWord.empty()) return text;
  return text + (ja ? "。" + std::string(setWord) + ",Goblin-10m-Bob で始められます"
                    : "; start one with " + std::string(setWord) + ",Goblin-10m-Bob");
}

std::string TooNarrowText(int columns, int narrowest, Language language) {
  if (InJapanese(language)) {
    return "(端末の幅が " + std::to_string(columns) + " 桁しかなく、図には " +
           std::to_string(narrowest) + " 桁要ります)";
  }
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
  const std::string c(channel), w = ChannelKeyText(fault, language);
  return InJapanese(language)
             ? c + " の距離線は保存できないため、チャンネルは変えません (" + w + ")"
             : "the map of " + c + " cannot be stored (" + w + "), so the channel stays";
}

std::string HelpHeading(Language language) {
  if (language == Language::Japanese) {
    return "コマンド一覧 (ラベルを省くとニックの先頭2バイトになります)";
  }
  return "Commands (a label left out is your nick's first two bytes)";
}

std::string PlayHelpHeading(Language language) {
  if (InJapanese(language)) {
    return "チャンネルのコマンド。ラベルを省くとニックの先頭2バイトになります\n"
           "(Bob なら Bo、太郎 なら 太):\n";
  }
  return "Commands for the channel; a label left out is your nick's first two\n"
         "bytes (Bo for Bob, 太 for 太郎):\n";
}

std::string SessionWordsHeading(Language language) {
  return InJapanese(language) ? "この画面だけの言葉:\n" : "Words of the session:\n";
}

std::string PlayHelpExample(Language language) {
  if (InJapanese(language)) return "";
  return "Example: !set,Goblin-10m-Bob  then  !left,4,Bob  then  !dist,Goblin,Bob\n";
}

std::string ScriptLineText(int number, std::string_view why, Language language) {
  const std::string n = std::to_string(number);
  return (InJapanese(language) ? n + " 行目: " : "line " + n + ": ") + std::string(why);
}

std::string NotThreeWordsText(Language language) {
  return InJapanese(language) ? "ニック、チャンネル、コマンドの三語が要ります"
                              : "expected three words: nick channel command";
}

}  // namespace distline

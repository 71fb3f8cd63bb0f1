/*
 * Builds the texts the host sends back in English or Japanese: refusals and withheld topics,
 * storage, encoding and channel-key failures, query answers, and lines about the history and the
 * labels players chose. Each function picks the language, then joins its arguments into one
 * string. Most switches leave their last enumerator to a return after the switch, so every path
 * returns a text. Some texts come from TypingMistakeText, TurnRefusalText and NoMapYetText, and
 * command words come from the trigger table through WordFor, so the texts name whatever words that
 * table holds.
 */
#include "host/core/text_catalogue.h"

#include <cstdio>

#include "distance.h"
#include "host/core/text_catalogue_turns.h"
#include "host/core/text_catalogue_typing.h"
#include "host/core/text_catalogue_words.h"
#include "host/core/trigger_table.h"

namespace distline {
namespace {

// "%02X" pads to two upper-case digits, so 10 becomes "0x0A"; the 8-byte buffer holds those four
// characters and the terminator.
std::string HexByte(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// At least four hex digits are written, so U+00E9 keeps its zeros, and even the widest 32-bit
// value fits the 16-byte buffer.
std::string CodePointName(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

}  // namespace

// ---- What came of a command ---------------------------------------------

std::string RefusalText(const Refusal& refusal, const TriggerTable& triggers, Language language) {
  // The example is the command word the player typed followed by the example suffix of the refused
  // action. The subject is quoted in every text that uses it.
  const bool ja = InJapanese(language);
  const std::string example = refusal.word + std::string(InfoOf(refusal.action).example);
  const std::string subject = "\"" + refusal.subject + "\"";
  const std::string start = ja ? "実行しません: " : "Not run: ";
  // Most cases put "Not run: " first. NothingToUndo and TurnStep do not, and NothingToUndo uses
  // the subject unquoted.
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
      // With a suggestion, the reply names the label as the map spells it and asks whether that
      // was meant.
      if (refusal.suggestion) {
        // The label is on the map in another letter case: name it.
        const std::string meant = "\"" + *refusal.suggestion + "\"";
        return start + (ja ? subject + " は距離線にいません。" + meant + " のことですか?"
                           : subject + " is not on the map; did you mean " + meant + "?");
      }
      return start + (ja ? subject + " は距離線にいません" : subject + " is not on the map");
    // The melee and release words are looked up in the trigger table for the reply's language.
    case Refusal::Reason::GroupMarker: {
      const std::string melee = WordFor(triggers, Action::Melee, language);
      const std::string release = WordFor(triggers, Action::Release, language);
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
    // Mistakes in the shape of a typed map or label share one text builder, behind the usual
    // prefix.
    case Refusal::Reason::MapGapWithoutMetres:
    case Refusal::Reason::MapOutOfStep:
    case Refusal::Reason::MapStartsWithGap:
    case Refusal::Reason::MapEndsWithGap:
    case Refusal::Reason::MapUnpairedBracket:
    case Refusal::Reason::MapLabelTwice:
    case Refusal::Reason::LabelSeparator:
    case Refusal::Reason::LabelAlreadyOnMap:
    case Refusal::Reason::NegativeRange:
    case Refusal::Reason::NotInMelee:
    case Refusal::Reason::MeleeWithItself:
      return start + TypingMistakeText(refusal, triggers, language);
    case Refusal::Reason::BlanksForCommas:
      return start + (ja ? "コマンドの項目は空白ではなくカンマで区切ります。" + refusal.subject +
                               " のことですか?"
                         : "a command's fields are separated by commas, not blanks; did you "
                           "mean " + refusal.subject + "?");
    case Refusal::Reason::TurnStep:
      // The turn detail is dereferenced without a check, so a TurnStep refusal must carry it.
      return TurnRefusalText(*refusal.turn, {}, language);
    case Refusal::Reason::DefaultLabelNotOnMap:
      break;
  }
  // Reached by DefaultLabelNotOnMap through the break above, and by any value outside the listed
  // reasons.
  return start +
         (ja ? "ラベルが省かれたのでニックの先頭2バイト " + subject +
                   " を使いましたが、距離線にいません。ラベルを書いてください (例 " + example + ")"
             : "no label was given, so your nick's first two bytes " + subject +
                   " were used, and they are not on the map; name a label (e.g. " + example + ")");
}

// `lineUtf8` is used only for OneLabel. The example is `setWord` followed by ",A-5m-B", so it
// reads as a set command with two labels.
std::string WithheldText(Withheld why, std::string_view lineUtf8, std::string_view setWord,
                         Language language) {
  const bool ja = InJapanese(language);
  const std::string example = std::string(setWord) + ",A-5m-B";
  switch (why) {
    case Withheld::NoMap:
      return NoMapYetText(setWord, language);
    case Withheld::EmptyMap:
      return ja ? "距離線が空になるため、トピックはそのままにします。新しく始めるには " + example
                : "That would leave the map empty, so the topic stays: start a new one with " +
                      example;
    case Withheld::Unchanged:
      return ja ? "距離線は変わりません" : "Nothing changed: the map stays as it is";
    case Withheld::OneLabel:
      break;
  }
  // OneLabel, and any value not listed, reach this return.
  const std::string line(lineUtf8);
  return ja ? "ラベルが一つだけの距離線 (" + line +
                  ") は次のコマンドに引き継がれないため、トピックはそのままにします。" + example +
                  " のように二つ以上で始めてください"
            : "A map of one label (" + line +
                  ") is not kept for the next command, so the topic stays: start a map of "
                  "two, e.g. " + example;
}

std::string NotStoredText(std::string_view cause, Language language) {
  std::string text =
      InJapanese(language) ? "距離線を保存できませんでした" : "the map could not be stored";
  // The cause is added in parentheses only when given, and it is added as it is, in whatever
  // language the caller wrote it.
  if (!cause.empty()) text += " (" + std::string(cause) + ")";
  return text;
}

std::string EmptyReplyText(EmptyReplyCause cause, Language language) {
  const bool ja = InJapanese(language);
  // The byte limit shown is one less than DISTANCE_REPLY_SIZE.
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
    // The character is shown both as itself and by its code point, e.g. "é" (U+00E9), followed by
    // the target encoding's name.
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
  // Unconvertible input names the first byte that could not be converted and both encodings, the
  // source first.
  return japanese ? "バイト " + HexByte(problem.byte) + " 以降を " + problem.from + " から " +
                        problem.to + " に変換できません"
                  : "the bytes from " + HexByte(problem.byte) + " on cannot be converted from " +
                        problem.from + " to " + problem.to;
}

// `detail` is appended unchanged after the fixed opening.
std::string UnmappableInputNotice(Language language, std::string_view detail) {
  if (InJapanese(language)) {
    return "Shift-JIS で書けない文字があるため、実行しません: " + std::string(detail);
  }
  return "Not run, the map cannot hold this text: " + std::string(detail);
}

// Each fault names what about the channel name keeps it from being a store key. OpensComment, and
// any value not listed, fall to the return after the switch.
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
  // The reason comes from ChannelKeyText in the same language, so both languages state the same
  // fault.
  const std::string why = ChannelKeyText(fault, language);
  if (InJapanese(language)) {
    return std::string(channel) + " の距離線は保存できません (" + why + ")";
  }
  return "the map of " + std::string(channel) + " cannot be stored: " + why;
}

// The Japanese text is fixed and ignores `englishDetail`. Only English replies carry the caller's
// detail.
std::string UnusableWordText(std::string_view englishDetail, Language language) {
  return InJapanese(language) ? "空の語か、空白を含む語があります" : std::string(englishDetail);
}

std::string NotSentText(std::string_view why, Language language) {
  return (InJapanese(language) ? "送りません: " : "not sent: ") + std::string(why);
}

// ---- The answers to queries --------------------------------------------

std::string DistanceAnswerText(std::string_view first, std::string_view second,
                               std::int64_t metres, Language language, bool plainMarks) {
  // `plainMarks` swaps the en dash and arrow for ASCII marks: "A <-> B: 5 m" instead of "A ↔ B: 5
  // m". The Japanese form puts no space before "m".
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
  // Labels are joined in the order given, with an ideographic comma in Japanese. An empty list
  // reads "nobody" (なし).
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
  // A topic someone set by hand is shown quoted as a topic rather than as a command, and an empty
  // map reads "(no map)".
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

// The hint on how to choose is added only when `iamWord` is not empty, and its example always uses
// the label Alice.
std::string PlaysNobodyText(std::string_view channel, std::string_view iamWord,
                            Language language) {
  const std::string c(channel), w(iamWord);
  if (InJapanese(language)) {
    return c + " ではまだ誰も演じていません" + (w.empty() ? "" : "。" + w + ",Alice で選べます");
  }
  return "You play nobody in " + c + " yet" + (w.empty() ? "" : "; choose with " + w + ",Alice");
}

}  // namespace distline

/*
 * Builds the refusal texts for typing mistakes, in English or Japanese. TypingMistakeText sends
 * the six map reasons to MapText and every other reason to LabelText. Each helper switches on the
 * reason and quotes the refusal's subject. Many texts end with an example built on the word the
 * player typed, so the hint shows their own trigger word.
 */
#include "host/core/text_catalogue_typing.h"

#include "host/core/text_catalogue_words.h"
#include "host/core/trigger_table.h"

namespace distline {
namespace {

// Wraps the text in double quotes as it stands, so Orc becomes "Orc".
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The word as typed with the action's own example: "#追加,10,Orc".
std::string ExampleOf(const Refusal& refusal) {
  // The example arguments depend only on the action, not on the language, so the typed word alone
  // carries the player's language.
  return refusal.word + std::string(InfoOf(refusal.action).example);
}

std::string MapText(const Refusal& refusal, Language language) {
  const bool ja = InJapanese(language);
  const std::string subject = Quoted(refusal.subject);
  // The typed set word starts every example here: with "!set" and subject "12", the gap reads
  // "-12-" and the example "!set,A-12m-B".
  const std::string& set = refusal.word;
  switch (refusal.reason) {
    case Refusal::Reason::MapGapWithoutMetres:
      return ja ? "間隔 " + Quoted("-" + refusal.subject + "-") +
                      " に m がないため、次の間隔がラベルとして読まれます。間隔はすべて m "
                      "を付けて書いてください (例 " + set + ",A-" + refusal.subject + "m-B)"
                : "the gap " + Quoted("-" + refusal.subject + "-") +
                      " has no \"m\", so the next gap would be read as a label; write every "
                      "gap with its m (e.g. " + set + ",A-" + refusal.subject + "m-B)";
    case Refusal::Reason::MapOutOfStep:
      return ja ? subject + " の位置がずれています。距離線はラベルと間隔 (5m など) を交互に書きます "
                      "(例 " + set + ",A-5m-B-3m-C)"
                : subject + " is out of step: a map alternates labels and gaps such as 5m "
                      "(e.g. " + set + ",A-5m-B-3m-C)";
    case Refusal::Reason::MapStartsWithGap:
      return ja ? subject + " は - で始まっています。距離線はラベルで始めてください (例 " + set +
                      ",A-5m-B)"
                : subject + " begins with \"-\"; a map begins with a label (e.g. " + set +
                      ",A-5m-B)";
    case Refusal::Reason::MapEndsWithGap:
      return ja ? subject + " は間隔で終わっています。最後の間隔の後にラベルを書くか、間隔を消してください "
                      "(例 " + set + ",A-5m-B)"
                : subject + " ends with a gap and no label after it; add the label or drop the "
                      "gap (e.g. " + set + ",A-5m-B)";
    case Refusal::Reason::MapUnpairedBracket:
      return ja ? subject + " の括弧が対になっていません。白兵戦のグループは二つ以上のラベルを / "
                      "でつなぎ、[ と ] で囲みます (例 " + set + ",A-5m-[B/C])"
                : "the bracket of " + subject + " pairs with none: a melee group is two or more "
                      "labels joined by / inside [ and ] (e.g. " + set + ",A-5m-[B/C])";
    // Through TypingMistakeText only MapLabelTwice reaches this point, since the other five map
    // reasons return above.
    default:
      break;
  }
  // MapLabelTwice
  return ja ? subject + " が距離線に二度あります。" + refusal.subject + "1、" + refusal.subject +
                  "2 のように別々のラベルにしてください"
            : subject + " is on the map twice; give each its own label, e.g. " +
                  refusal.subject + "1 and " + refusal.subject + "2";
}

std::string LabelText(const Refusal& refusal, const TriggerTable& triggers, Language language) {
  const bool ja = InJapanese(language);
  const std::string subject = Quoted(refusal.subject);
  switch (refusal.reason) {
    case Refusal::Reason::LabelSeparator:
      return ja ? subject + " はラベルにできません。- / = [ ] は距離線の書き方に使う文字です (例 " +
                      ExampleOf(refusal) + ")"
                : subject + " cannot be a label: -, /, =, [ and ] are how a map is written "
                      "(e.g. " + ExampleOf(refusal) + ")";
    case Refusal::Reason::LabelAlreadyOnMap: {
      // A refusal without metres shows 0 m; with metres 5 and subject Orc the English text begins
      // "Orc" is already at 5 m.
      const std::string metres = std::to_string(refusal.metres.value_or(0));
      // The move commands are named in the player's language from the trigger table, not taken
      // from the word the player typed.
      const std::string left = WordFor(triggers, Action::Left, language);
      const std::string right = WordFor(triggers, Action::Right, language);
      return ja ? subject + " はもう " + metres + "m にいます。" + left + " か " + right +
                      " で動かすか、新しい方を " + refusal.subject + "2 と名付けてください"
                : subject + " is already at " + metres + " m; move it with " + left + " or " +
                      right + ", or name the new one " + refusal.subject + "2";
    }
    case Refusal::Reason::NegativeRange:
      return ja ? "範囲 " + subject + " は負の数です。0 以上のメートル数を書いてください (例 " +
                      ExampleOf(refusal) + ")"
                : "a range cannot be negative (" + subject + "); give 0 or more metres (e.g. " +
                      ExampleOf(refusal) + ")";
    case Refusal::Reason::NotInMelee:
      return ja ? subject + " は白兵戦に入っていないので、離脱させるものがありません"
                : subject + " is in no melee, so there is nothing to release";
    // Any reason none of these four cases takes, including every one TypingMistakeText does not
    // send to MapText, gets the melee-with-itself text below.
    default:
      break;
  }
  // MeleeWithItself
  return ja ? subject + " は自分自身とは接敵できません。二つの別のラベルを書いてください (例 " +
                  ExampleOf(refusal) + ")"
            : "a label cannot engage itself (" + subject + "); name two different labels (e.g. " +
                  ExampleOf(refusal) + ")";
}

}  // namespace

std::string TypingMistakeText(const Refusal& refusal, const TriggerTable& triggers,
                              Language language) {
  // A reason outside the six listed here goes to LabelText, the only helper that uses the trigger
  // table.
  switch (refusal.reason) {
    case Refusal::Reason::MapGapWithoutMetres:
    case Refusal::Reason::MapOutOfStep:
    case Refusal::Reason::MapStartsWithGap:
    case Refusal::Reason::MapEndsWithGap:
    case Refusal::Reason::MapUnpairedBracket:
    case Refusal::Reason::MapLabelTwice:
      return MapText(refusal, language);
    default:
      return LabelText(refusal, triggers, language);
  }
}

}  // namespace distline

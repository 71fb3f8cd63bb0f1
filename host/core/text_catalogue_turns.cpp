/*
 * Builds the texts about turn order: pass notices, the order listing, the round segment of the map
 * line, refusals, a label added outside the order, and the end of a fight. TurnRefusalText is the
 * entry for refusals: it words most reasons itself and hands unknown-label reasons to
 * UnknownLabelText and turn-moving reasons to TurnMoveText, prefixing most results with "Not run:
 * ". The words in TurnWords, like the order and next words, may be empty, and each hint built from
 * them is then left out. Labels are quoted with Quoted and lists joined with Joined.
 */
#include "host/core/text_catalogue_turns.h"

#include <algorithm>

#include "host/core/text_catalogue_words.h"

namespace distline {
namespace {

// This adds plain double quotes and does not escape quotes inside the text.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A separator goes before an item only when the text so far is non-empty, so empty items at the
// start add none. Example: {"Bob", "Ann"} with ", " gives "Bob, Ann".
std::string Joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string text;
  for (const auto& item : items) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

// "; add it with !order,+Eve", or "" without an order word.
std::string AddHint(std::string_view label, std::string_view orderWord, bool ja) {
  // Example: label "Eve" and word "!order" give "!order,+Eve".
  if (orderWord.empty()) return "";
  const std::string example = std::string(orderWord) + ",+" + std::string(label);
  return ja ? "。" + example + " で加えられます" : "; add it with " + example;
}

// The refusals about a label the order or the map does not hold.
std::string UnknownLabelText(const TurnRefusal& refusal, const TurnWords& words, bool ja) {
  const std::string subject = Quoted(refusal.subject);
  // When there is a suggestion, only "did you mean" is added. The hint to add the label is given
  // only without a suggestion, and only for a label missing from the order.
  if (refusal.suggestion) {
    const std::string meant = Quoted(*refusal.suggestion);
    // Any reason other than LabelNotOnMap is worded as missing from the turn order;
    // TurnRefusalText calls this only for LabelNotOnMap or NotInOrder.
    if (refusal.reason == TurnRefusal::Reason::LabelNotOnMap) {
      return ja ? subject + " は距離線にいません。" + meant + " のことですか?"
                : subject + " is not on the map; did you mean " + meant + "?";
    }
    return ja ? subject + " は順番に入っていません。" + meant + " のことですか?"
              : subject + " is not in the turn order; did you mean " + meant + "?";
  }
  if (refusal.reason == TurnRefusal::Reason::LabelNotOnMap) {
    return ja ? subject + " は距離線にいません" : subject + " is not on the map";
  }
  return (ja ? subject + " は順番に入っていません" : subject + " is not in the turn order") +
         AddHint(refusal.subject, words.order, ja);
}

// The refusals about moving the turn.
std::string TurnMoveText(const TurnRefusal& refusal, const TurnWords& words, bool ja) {
  const std::string subject = Quoted(refusal.subject);
  // With an empty next word, ActsLast gives no hint about passing the turn.
  const std::string next(words.next);
  switch (refusal.reason) {
    case TurnRefusal::Reason::AlreadyActing:
      return ja ? "もう " + subject + " の手番です" : subject + " acts already";
    case TurnRefusal::Reason::FirstTurn:
      return ja ? "第1ラウンドの最初の手番なので、前の手番はありません"
                : "this is the first turn of round 1; there is none before it";
    case TurnRefusal::Reason::ActsLast:
      if (ja) {
        return subject + " はこのラウンドの最後なので、待つ相手がいません" +
               (next.empty() ? "" : "。" + next + " で手番を渡せます");
      }
      return subject + " acts last in this round, so there is nobody to wait for" +
             (next.empty() ? "" : "; pass the turn with " + next);
    case TurnRefusal::Reason::NotLater:
      return ja ? subject +
                      " はこのラウンドで今の手番より後に行動しません。後に行動するラベルを指定して"
                      "ください"
                : subject +
                      " does not act after the one acting in this round; name a label "
                      "that does";
    case TurnRefusal::Reason::RoundLimit:
      return ja ? "ラウンドは " + std::to_string(kMaxRound) + " までです"
                : "the rounds stop at " + std::to_string(kMaxRound);
    // TurnRefusalText calls this only for the five reasons above; every other reason yields an
    // empty string.
    default:
      return {};
  }
}

}  // namespace

std::string TurnPassNotice(int round, std::string_view label,
                           const std::vector<std::string>& players, Language language) {
  std::string who(label);
  // The players follow the label in parentheses; with no players, the label stands alone. Example:
  // (2, "Orc", {"bob"}, English) gives "Round 2: Orc (bob) acts".
  if (!players.empty()) who += " (" + Joined(players, ", ") + ")";
  if (InJapanese(language)) return "第" + std::to_string(round) + "ラウンド: " + who + " の手番";
  return "Round " + std::to_string(round) + ": " + who + " acts";
}

std::string TurnOrderText(const TurnOrder& order, Language language) {
  const bool ja = InJapanese(language);
  std::vector<std::string> labels;
  for (std::size_t at = 0; at < order.labels.size(); ++at) {
    // The mark goes on the label at index order.acting; an acting index past the last label marks
    // none.
    labels.push_back(order.labels[at] + (at != order.acting ? "" : ja ? " (手番)" : " (acts)"));
  }
  const std::string round = std::to_string(order.round);
  if (ja) return "順番 (第" + round + "ラウンド): " + Joined(labels, "、");
  return "Turn order, round " + round + ": " + Joined(labels, ", ");
}

std::string MapOrderLine(std::string_view segment, Language language) {
  // Only Japanese text with a segment starting with 'R' is rewritten; anything else is returned
  // unchanged.
  if (!InJapanese(language) || !segment.starts_with('R')) return std::string(segment);
  // "R2 Orc >Bob" reads "第2ラウンド Orc >Bob": the labels and marks as the topic has them.
  const std::size_t blank = std::min(segment.find(' '), segment.size());
  return "第" + std::string(segment.substr(1, blank - 1)) + "ラウンド" +
         std::string(segment.substr(blank));
}

std::string TurnRefusalText(const TurnRefusal& refusal, const TurnWords& words, Language language) {
  using Reason = TurnRefusal::Reason;
  const bool ja = InJapanese(language);
  // NoOrder and NothingToEnd return without this prefix; every other path uses it.
  const std::string start = ja ? "実行しません: " : "Not run: ";
  const std::string subject = Quoted(refusal.subject);
  // Example: "!order" gives "!order,A,B". An empty order word drops every example that uses it.
  const std::string orderExample = words.order.empty() ? "" : std::string(words.order) + ",A,B";
  switch (refusal.reason) {
    case Reason::NoMap:
      return start + (ja ? "距離線がありません。順番には距離線のラベルを並べます"
                         : "there is no map here, and an order names the map's labels");
    case Reason::NoOrder:
      if (ja) {
        return "このチャンネルにはまだ順番がありません" +
               (orderExample.empty() ? "" : "。" + orderExample + " のように決めてください");
      }
      return "No turn order here yet" +
             (orderExample.empty() ? "" : ": set one with " + orderExample);
    case Reason::NoLabels:
      return start + (ja ? "順番に並べるラベルを書いてください" : "name the labels of the order") +
             (orderExample.empty() ? "" : (ja ? " (例 " : " (e.g. ") + orderExample + ")");
    case Reason::UnusableLabel:
      return start + (ja ? subject +
                               " は順番に入れられません (空白、- / = [ ] , | は使えず、"
                               "> や …+ で始めることもできません)"
                         : subject +
                               " cannot stand in the turn order (no blank, - / = [ ] , "
                               "or |, and no > or …+ at its start)");
    case Reason::LabelNotOnMap:
    case Reason::NotInOrder:
      return start + UnknownLabelText(refusal, words, ja);
    case Reason::RepeatedLabel:
      return start + (ja ? subject + " は順番に一度しか入れられません"
                         : subject + " stands in the order once only");
    case Reason::TooManyLabels:
      return start +
             (ja ? "順番に入れられるラベルは " + std::to_string(kMaxTurnLabels) + " までです"
                 : "an order holds at most " + std::to_string(kMaxTurnLabels) + " labels");
    case Reason::NothingToEnd:
      return ja ? "終わらせる戦闘がありません: 距離線も順番もありません"
                : "Nothing to end: there is no map and no turn order here";
    case Reason::NotActingPlayer:
      return start + (ja ? "手番の " + subject + " を演じる人かチャンネルオペレーターだけができます"
                         : "only the player of " + subject +
                               " (who acts now) or a channel operator may do that");
    case Reason::OperatorsOnly:
      return start + (ja ? "順番を変えたり戦闘を終えたりできるのはチャンネルオペレーターだけです"
                         : "only a channel operator may change the turn order or end the fight");
    // These reasons break out of the switch to the return below, which words them in TurnMoveText.
    case Reason::AlreadyActing:
    case Reason::FirstTurn:
    case Reason::ActsLast:
    case Reason::NotLater:
    case Reason::RoundLimit:
      break;
  }
  return start + TurnMoveText(refusal, words, ja);
}

std::string AddedOutsideOrderText(std::string_view label, std::string_view orderWord,
                                  Language language) {
  const bool ja = InJapanese(language);
  const std::string subject = Quoted(label);
  // Without an order word there is no command to show, so the text only states that the label is
  // outside the order.
  if (orderWord.empty()) {
    return ja ? subject + " は距離線に加わりましたが、順番には入っていません"
              : subject + " joins the map but not the turn order";
  }
  const std::string example = std::string(orderWord) + ",+" + std::string(label);
  return ja ? subject + " は距離線に加わりましたが、順番には入っていません。" + example +
                  " で加えられます"
            : subject + " joins the map but not the turn order: add it with " + example;
}

std::string FightEndedText(std::optional<int> round, std::string_view undoWord, Language language) {
  const bool ja = InJapanese(language);
  std::string text = ja ? "戦闘終了" : "The fight is over";
  // An empty optional leaves the round out. Example: (3, "!undo", English) gives "The fight is
  // over, in round 3; !undo brings the map back".
  if (round) {
    text +=
        ja ? " (第" + std::to_string(*round) + "ラウンド)" : ", in round " + std::to_string(*round);
  }
  if (undoWord.empty()) return text;
  return text + (ja ? "。" + std::string(undoWord) + " で距離線を戻せます"
                    : "; " + std::string(undoWord) + " brings the map back");
}

}  // namespace distline

/*
 * Reads and writes the turn segment of a topic. ReadTurnSegment cuts the text after the map at the
 * topic bar, splits it into words and checks each word against the grammar in turn, giving nothing
 * at the first break. ComposeTurnSegment writes a segment back with single spaces.
 * ComposeTurnSegmentToFit builds segments from a full order through Keeping, dropping one more
 * place at a time in LeavingOrder's sequence until the wire length fits.
 */
#include "host/core/turn_segment.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "host/core/charset.h"
#include "host/core/topic.h"

namespace distline {
namespace {

constexpr char kRoundMark = 'R';
constexpr std::string_view kActingMark = ">";
constexpr std::string_view kLeftOutMark = "\u2026+";

// A whole number from 1 to `max` written without a leading zero.
std::optional<std::size_t> ReadCount(std::string_view digits, std::size_t max) {
  // Five digits keep the value at most 99999, so the sum cannot overflow before the check against
  // `max`. An empty string or a leading '0' is refused, which also rules out zero.
  if (digits.empty() || digits.size() > 5 || digits.front() == '0') return std::nullopt;
  std::size_t value = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(digit - '0');
  }
  if (value > max) return std::nullopt;
  return value;
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    // Without a following blank, find gives npos and min turns it into the text's end, so the last
    // word runs to the end.
    const std::size_t end = std::min(text.find(' '), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// Reads the words of a segment; nothing at the first word that breaks the
// grammar in turn_segment.h.
std::optional<TurnSegment> ReadWords(const std::vector<std::string_view>& words) {
  if (words.empty() || words.front().empty() || words.front().front() != kRoundMark) {
    return std::nullopt;
  }
  // "R2" reads as 2; "R", "R0" and "R02" read as nothing.
  const auto round = ReadCount(words.front().substr(1), static_cast<std::size_t>(kMaxRound));
  if (!round) return std::nullopt;
  TurnSegment segment;
  segment.shown.round = static_cast<int>(*round);
  bool marked = false;
  for (std::size_t at = 1; at < words.size(); ++at) {
    std::string_view word = words[at];
    if (word.starts_with(kLeftOutMark)) {
      const auto count = ReadCount(word.substr(kLeftOutMark.size()), kMaxTurnLabels);
      // The left-out count is accepted only as the last word and only after a label has been
      // marked as acting.
      if (!count || at + 1 != words.size() || !marked) return std::nullopt;
      segment.leftOut = *count;
      break;
    }
    if (word.starts_with(kActingMark)) {
      if (marked) return std::nullopt;
      marked = true;
      word.remove_prefix(kActingMark.size());
      // The acting index is the count of labels read so far: the place the marked label is about
      // to take.
      segment.shown.acting = segment.shown.labels.size();
    }
    auto& labels = segment.shown.labels;
    // An unusable label, a duplicate or one label past kMaxTurnLabels makes the whole segment
    // unreadable.
    if (!CanStandInOrder(word) || labels.size() == kMaxTurnLabels ||
        std::find(labels.begin(), labels.end(), word) != labels.end()) {
      return std::nullopt;
    }
    labels.emplace_back(word);
  }
  // The shown and left-out labels together may not exceed kMaxTurnLabels either.
  if (!marked || segment.shown.labels.size() + segment.leftOut > kMaxTurnLabels) {
    return std::nullopt;
  }
  return segment;
}

// The labels of `order` at the places `kept` marks, as a segment.
TurnSegment Keeping(const TurnOrder& order, const std::vector<bool>& kept) {
  TurnSegment segment;
  segment.shown.round = order.round;
  for (std::size_t at = 0; at < order.labels.size(); ++at) {
    // LeavingOrder never lists the acting place, so the acting label is always kept and this index
    // points at it.
    if (at == order.acting) segment.shown.acting = segment.shown.labels.size();
    if (kept[at]) {
      segment.shown.labels.push_back(order.labels[at]);
    } else {
      ++segment.leftOut;
    }
  }
  return segment;
}

// The places of the labels to leave out, in the order they go: after the
// acting label from the last, then before it from the first.
std::vector<std::size_t> LeavingOrder(const TurnOrder& order) {
  std::vector<std::size_t> places;
  // For A B C D E with C acting, this loop gives 4 then 3, and the next gives 0 then 1.
  for (std::size_t at = order.labels.size(); at-- > order.acting + 1;) places.push_back(at);
  for (std::size_t at = 0; at < order.acting; ++at) places.push_back(at);
  return places;
}

}  // namespace

std::optional<SegmentAndRest> ReadTurnSegment(std::string_view afterMap) {
  // The segment starts right after the map's " | ": text typed behind a
  // map without the bar, blanks first, is the players'.
  if (!afterMap.starts_with(kRoundMark)) return std::nullopt;
  // Without a bar, find gives npos; substr then takes the whole text and rest stays empty.
  const std::size_t end = afterMap.find(kTopicBar);
  const std::string_view words = afterMap.substr(0, end);
  auto segment = ReadWords(SplitWords(words));
  if (!segment) return std::nullopt;
  std::string rest;
  if (end != std::string_view::npos) rest = afterMap.substr(end + kTopicBar.size());
  return SegmentAndRest{std::move(*segment), std::move(rest)};
}

std::string ComposeTurnSegment(const TurnSegment& segment, std::string_view rest) {
  const TurnOrder& shown = segment.shown;
  std::string text(1, kRoundMark);
  text += std::to_string(shown.round);
  for (std::size_t at = 0; at < shown.labels.size(); ++at) {
    text += ' ';
    if (at == shown.acting) text += kActingMark;
    text += shown.labels[at];
  }
  // The count is written only when above zero, matching the reader, which refuses "…+0".
  if (segment.leftOut > 0) {
    text += ' ';
    text += kLeftOutMark;
    text += std::to_string(segment.leftOut);
  }
  if (!rest.empty()) {
    text += kTopicBar;
    text += rest;
  }
  return text;
}

std::size_t Utf8WireLength(std::string_view utf8) { return utf8.size(); }

std::size_t Cp932WireLength(std::string_view utf8) {
  try {
    return Utf8ToCp932(utf8).size();
  } catch (const EncodingError&) {
    // The largest size_t fits no budget, so the fit search gives nothing for such text.
    return std::numeric_limits<std::size_t>::max();
  }
}

std::optional<std::string> ComposeTurnSegmentToFit(const TurnOrder& order, std::string_view rest,
                                                   std::size_t maxBytes, const WireLength& length) {
  std::vector<bool> kept(order.labels.size(), true);
  std::string text = ComposeTurnSegment(Keeping(order, kept), rest);
  if (length(text) <= maxBytes) return text;
  // Each pass drops one more place and composes again. For R2 Orc >Bob Ann Eve Kim in 17 bytes:
  // 23, then 25, 21, and 17 after Ann goes, giving "R2 Orc >Bob …+3".
  for (const std::size_t place : LeavingOrder(order)) {
    kept[place] = false;
    text = ComposeTurnSegment(Keeping(order, kept), rest);
    if (length(text) <= maxBytes) return text;
  }
  return std::nullopt;
}

}  // namespace distline

/*
 * Decides whether a topic's first word is a battle map, and builds the topic made when a set comes
 * with typed text. MapReader consumes the word from the front, alternating items and gaps while it
 * counts labels. TopicMap also accepts the host's own published line, and TopicWithTypedText uses
 * it to decide whether the old topic's text stays.
 */
#include "host/core/topic_map.h"

#include <algorithm>

#include "host/core/ascii.h"
#include "host/core/command_round_trip.h"

namespace distline {
namespace {

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Reads the map grammar over a word, one piece at a time.
class MapReader {
 public:
  explicit MapReader(std::string_view word) : rest_(word) {}

  bool Read() {
    do {
      if (!Item()) return false;
    } while (Gap());
    // "24/7" reads as labels 24 and 7 with nothing left over, yet fails because every label is
    // digits; "Sci-fi" fails because "-fi" is left over.
    return rest_.empty() && labels_ >= 2 && !allNumbers_;
  }

 private:
  bool Item() {
    if (!Take('[')) return Label();
    do {
      if (!Label()) return false;
    } while (Take('/'));
    return Take(']');
  }

  bool Label() {
    // With no separator, find_first_of gives npos, so the label runs to the end of the word.
    const std::size_t length = std::min(rest_.find_first_of("-/[]"), rest_.size());
    if (length == 0) return false;
    const std::string_view label = rest_.substr(0, length);
    if (!std::all_of(label.begin(), label.end(), IsDigit)) allNumbers_ = false;
    ++labels_;
    rest_.remove_prefix(length);
    return true;
  }

  // "/" or "-<digits>m-".
  bool Gap() {
    if (Take('/')) return true;
    if (!rest_.starts_with('-')) return false;
    std::size_t at = 1;
    while (at < rest_.size() && IsDigit(rest_[at])) ++at;
    // at == 1 means no digits followed the dash, so "-m-" is no gap.
    if (at == 1 || rest_.substr(at, 2) != "m-") return false;
    rest_.remove_prefix(at + 2);
    return true;
  }

  bool Take(char byte) {
    if (!rest_.starts_with(byte)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  std::string_view rest_;
  std::size_t labels_ = 0;
  bool allNumbers_ = true;
};

}  // namespace

bool ReadsAsMap(std::string_view word) { return MapReader(word).Read(); }

std::string_view TopicMap(std::string_view topic, std::string_view ownLine) {
  const std::string_view word = FirstWord(topic);
  // Stops an empty first word from matching an empty ownLine.
  if (word.empty()) return {};
  if (word == ownLine || ReadsAsMap(word)) return word;
  return {};
}

std::string TopicWithTypedText(std::string_view line, std::string_view typed,
                               std::string_view oldTopic, std::string_view oldLine) {
  const std::string_view text = Trim(typed);
  std::string topic(line);
  // Because typed is trimmed, " | round 2" becomes "| round 2" and follows the map after exactly
  // one space.
  if (!text.empty()) topic += " " + std::string(text);
  // Only an old topic without a map keeps its text; what followed an old map gives way to the
  // typed text.
  if (TopicMap(oldTopic, oldLine).empty()) topic += TextAfterMap(oldTopic, false);
  return topic;
}

}  // namespace distline

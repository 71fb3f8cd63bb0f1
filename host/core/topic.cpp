#include "host/core/topic.h"

#include <algorithm>

#include "host/core/ascii.h"
#include "host/core/charset.h"
#include "host/core/line_text_reader.h"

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

// The rest of a topic whose map ends where `after` starts. The bar is left
// out only where ComposeTopic puts it back unchanged: before text that
// does not start with a blank.
std::string RestAfterMap(std::string_view after) {
  if (after.starts_with(kTopicBar) && after.size() > kTopicBar.size() && after[kTopicBar.size()] != ' ') {
    after.remove_prefix(kTopicBar.size());
  }
  return std::string(after);
}

bool Cp932CanWrite(std::string_view utf8) {
  try {
    Utf8ToCp932(utf8);
    return true;
  } catch (const EncodingError&) {
    return false;
  }
}

bool IsMapWord(std::string_view word, std::string_view ownLine) {
  if (word.empty()) return false;
  return word == ownLine || (ReadsAsMap(word) && Cp932CanWrite(word));
}

}  // namespace

bool ReadsAsMap(std::string_view word) { return MapReader(word).Read(); }

Topic ReadTopic(std::string_view topic, std::string_view ownLine) {
  const std::string_view word = FirstWord(topic);
  const std::size_t start = static_cast<std::size_t>(word.data() - topic.data());
  // Without a map the whole topic is text to keep, from its first word on.
  if (!IsMapWord(word, ownLine)) return {{}, std::string(topic.substr(start))};
  return {std::string(word), RestAfterMap(topic.substr(start + word.size()))};
}

std::string ComposeTopic(const Topic& topic) {
  if (topic.map.empty() || topic.rest.empty()) return topic.map + topic.rest;
  // A rest that starts with a blank was typed without the bar: it follows
  // the map as it was.
  if (topic.rest.front() == ' ') return topic.map + topic.rest;
  return topic.map + std::string(kTopicBar) + topic.rest;
}

Topic TopicWithTypedText(std::string_view line, std::string_view typed, const Topic& old) {
  const std::string_view text = Trim(typed);
  Topic topic{std::string(line), {}};
  if (!text.empty()) topic.rest = RestAfterMap(" " + std::string(text));
  // An ordinary topic is never lost: it stays behind the typed text.
  if (old.map.empty() && !old.rest.empty()) {
    topic.rest = topic.rest.empty() ? old.rest : topic.rest + std::string(kTopicBar) + old.rest;
  }
  // The fight goes on: the order stays right after the map, before the
  // typed text, with the labels still on the new map.
  if (const auto order = OrderOnNewMap(old, line)) {
    topic.rest = ComposeTurnSegment({*order, 0}, Trim(topic.rest));
  }
  return topic;
}

namespace {

bool AllOnMap(const TurnOrder& order, std::string_view map) {
  const std::vector<std::string> labels = ReadLineLabels(map);
  return std::ranges::all_of(order.labels, [&](const std::string& label) {
    return std::ranges::find(labels, label) != labels.end();
  });
}

}  // namespace

std::optional<SegmentAndRest> TurnSegmentOf(const Topic& topic) {
  if (topic.map.empty()) return std::nullopt;
  auto read = ReadTurnSegment(topic.rest);
  if (!read || !AllOnMap(read->segment.shown, topic.map)) return std::nullopt;
  return read;
}

std::string TextAfterOrder(const Topic& topic) {
  const auto read = TurnSegmentOf(topic);
  return read ? read->rest : topic.rest;
}

Topic WithOrder(const Topic& topic, const std::optional<TurnOrder>& order) {
  const std::string text = TextAfterOrder(topic);
  if (!order || topic.map.empty()) return {topic.map, text};
  // Text that was typed without the bar follows the segment after one.
  const std::string_view kept = Trim(text);
  return {topic.map, ComposeTurnSegment({*order, 0}, kept)};
}

std::string ShownOrderOf(const Topic& topic) {
  const auto read = TurnSegmentOf(topic);
  return read ? ComposeTurnSegment(read->segment, "") : std::string();
}

std::optional<TurnOrder> WholeOrderOf(const Topic& topic) {
  const auto read = TurnSegmentOf(topic);
  if (!read || read->segment.leftOut != 0) return std::nullopt;
  return read->segment.shown;
}

std::optional<TurnOrder> OrderOnNewMap(const Topic& old, std::string_view newMap) {
  std::optional<TurnOrder> order = WholeOrderOf(old);
  if (!order) return std::nullopt;
  const std::vector<std::string> labels = ReadLineLabels(newMap);
  const std::vector<std::string> before = order->labels;
  for (const std::string& label : before) {
    if (std::ranges::find(labels, label) == labels.end()) {
      order = RemoveFromOrder(order, label).order;
    }
  }
  return order;
}

std::string OrderText(const std::optional<TurnOrder>& order) {
  return order ? ComposeTurnSegment({*order, 0}, "") : std::string();
}

std::optional<TurnOrder> OrderFromText(std::string_view text) {
  const auto read = ReadTurnSegment(text);
  if (!read || read->segment.leftOut != 0 || !read->rest.empty()) return std::nullopt;
  if (!IsWellFormed(read->segment.shown)) return std::nullopt;
  return read->segment.shown;
}

}  // namespace distline

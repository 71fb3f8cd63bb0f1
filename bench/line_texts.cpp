/*
 * Builds the benchmark inputs from fixed patterns: LineText chains units of five labels, and
 * StoreText repeats the ten-label line once per channel under one section header, so only the
 * channel names differ.
 */
#include "bench/line_texts.h"

#include <cstdio>
#include <stdexcept>

namespace distline::bench {

namespace {

constexpr char kEnemy[] = "\x93\x47";  // 敵 in Shift-JIS

std::string Label(std::size_t number) {
  return (number % 2 == 1 ? std::string("PC") : std::string(kEnemy)) + std::to_string(number);
}

// What stands in front of the label at `place` (0 to 4) of a unit of five.
const char* JoinBefore(std::size_t place) {
  // Place 0 takes the gap between units, which LineText skips before the very first label.
  static constexpr const char* kJoins[] = {"-3m-", "-4m-", "/", "-7m-", "/"};
  return kJoins[place];
}

}  // namespace

std::string LineText(std::size_t labels) {
  if (labels == 0 || labels % 5 != 0) throw std::invalid_argument("labels must be a multiple of 5");
  std::string text;
  for (std::size_t index = 0; index < labels; ++index) {
    const std::size_t place = index % 5;
    if (index > 0) text += JoinBefore(place);
    if (place == 3) text += '[';
    text += Label(index + 1);
    if (place == 4) text += ']';
  }
  return text;
}

std::string LineName(std::size_t labels) { return "line-" + std::to_string(labels); }

std::string ChannelName(std::size_t number) {
  char name[24];
  // Numbers up to 99999 keep the same width, e.g. 42 becomes "#table00042".
  std::snprintf(name, sizeof name, "#table%05zu", number);
  return name;
}

std::string StoreName(std::size_t channels) { return "store-" + std::to_string(channels); }

std::string StoreText(std::size_t channels) {
  const std::string line = LineText(10);
  std::string text = "[Distance]\r\n";
  for (std::size_t number = 1; number <= channels; ++number) {
    text += ChannelName(number) + "=" + line + "\r\n";
  }
  return text;
}

}  // namespace distline::bench

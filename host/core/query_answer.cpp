#include "host/core/query_answer.h"

#include <algorithm>
#include <limits>

#include "host/core/charset.h"
#include "host/core/text_catalogue.h"

namespace distline {
namespace {

constexpr std::string_view kDistanceWord = "距離:";
constexpr std::string_view kRangeWord = "範囲:";

// A number field as the library reads it: blanks at its start skipped, an
// optional sign, the digits up to the first other byte; no digits give 0,
// and a value beyond 32 bits is held at the nearest bound.
std::int64_t ReadNumberField(std::string_view field) {
  const std::size_t start = std::min(field.find_first_not_of(" \t\n\v\f\r"), field.size());
  field.remove_prefix(start);
  bool negative = false;
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
    negative = field.front() == '-';
    field.remove_prefix(1);
  }
  constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') break;
    value = std::min(value * 10 + (c - '0'), kHighest + 1);
  }
  return negative ? -value : std::min(value, kHighest);
}

// The word of `text` that starts at `start` (words end at a space), and
// where the next one starts.
std::string_view NextWord(std::string_view text, std::size_t& start) {
  start = std::min(start, text.size());
  const std::size_t end = std::min(text.find(' ', start), text.size());
  const std::string_view word = text.substr(start, end - start);
  start = end + 1;
  return word;
}

// Field `index` of three, the last keeping the rest of the word.
std::string_view FieldOfThree(std::string_view word, int index) {
  for (int i = 0; i < index; ++i) {
    const std::size_t comma = word.find(',');
    if (comma == std::string_view::npos) return {};
    word.remove_prefix(comma + 1);
  }
  return index == 2 ? word : word.substr(0, std::min(word.find(','), word.size()));
}

}  // namespace

std::optional<std::int64_t> ReadDistanceAnswer(std::string_view textUtf8) {
  if (!textUtf8.starts_with(kDistanceWord) || !textUtf8.ends_with('m')) return std::nullopt;
  const std::string_view digits =
      textUtf8.substr(kDistanceWord.size(), textUtf8.size() - kDistanceWord.size() - 1);
  if (digits.empty() || digits.size() > 10 ||
      !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return ReadNumberField(digits);
}

std::optional<std::vector<std::string>> ReadRangeAnswer(std::string_view textUtf8) {
  if (!textUtf8.starts_with(kRangeWord)) return std::nullopt;
  std::string_view list = textUtf8.substr(kRangeWord.size());
  std::vector<std::string> labels;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    if (comma > 0) labels.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return labels;
}

QueryAsked ReadQueryAsked(CommandExport command, std::string_view commandTextCp932) {
  std::size_t next = 0;
  const std::string_view nick = NextWord(commandTextCp932, next);
  NextWord(commandTextCp932, next);  // the channel
  const std::string_view word = NextWord(commandTextCp932, next);
  std::string_view labelField = FieldOfThree(word, 2);
  // The library's default label: the nick's first two bytes.
  if (labelField.empty()) labelField = nick.substr(0, 2);
  QueryAsked asked;
  if (command == CommandExport::Range) {
    asked.first = Cp932ToUtf8(labelField);
    asked.metres = ReadNumberField(FieldOfThree(word, 1));
  } else {
    asked.first = Cp932ToUtf8(FieldOfThree(word, 1));
    asked.second = Cp932ToUtf8(labelField);
  }
  return asked;
}

std::optional<std::string> PresentQueryAnswer(CommandExport command,
                                              std::string_view commandTextCp932,
                                              std::string_view replyTextUtf8, Language language,
                                              bool plainMarks) {
  const QueryAsked asked = ReadQueryAsked(command, commandTextCp932);
  if (command == CommandExport::Dist) {
    const auto metres = ReadDistanceAnswer(replyTextUtf8);
    if (!metres) return std::nullopt;
    return DistanceAnswerText(asked.first, asked.second, *metres, language, plainMarks);
  }
  if (command == CommandExport::Range) {
    auto labels = ReadRangeAnswer(replyTextUtf8);
    if (!labels) return std::nullopt;
    std::erase(*labels, asked.first);
    return RangeAnswerText(asked.first, asked.metres, *labels, language);
  }
  return std::nullopt;
}

}  // namespace distline

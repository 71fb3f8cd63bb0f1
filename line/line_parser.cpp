// Reading a distance line text.
//
//   line     = name *( "-" gap "-" name )
//   gap      = [ws] [sign] digits [ "m" ]     ; metres from the previous name
//   name     = [ "[" ] label [ "]" ]          ; "[" opens, "]" closes a melee group
//   "/"      = "-0m-"                         ; two names at one place
//
// The first name stands at 0 and every other at the sum of the gaps before
// it. Input is forgiving: "[]" is dropped, runs of "-" count as one, a gap
// that is not a number reads as 0, and reading stops at an empty gap.
//
// The text is read in one pass: the tokens between separators are taken as
// they come, "/" standing for the gap token "0m" between two separators.
// Only a text that holds "[]" is copied first, without the pairs.
#include "line/cp932.h"
#include "line/distance_line.h"
#include "line/text.h"

namespace distance {

namespace {

void AppendName(DistanceLine& line, std::string_view token, std::int32_t position) {
  if (!token.empty() && token.front() == '[') {
    line.push_back({kGroupOpen, position});
    line.push_back({std::string(token.substr(1)), position});
  } else if (EndsWithChar(token, ']')) {
    line.push_back({std::string(token.substr(0, token.size() - 1)), position});
    line.push_back({kGroupClose, position});
  } else {
    line.push_back({std::string(token), position});
  }
}

std::int32_t ReadGap(std::string_view token) {
  if (token.back() == 'm') token.remove_suffix(1);
  return ReadNumber(token);
}

// Takes the tokens of a line text in order: names at even places, gaps at
// odd ones.
class LineReader {
 public:
  explicit LineReader(DistanceLine& line) : line_(line) {}

  void Take(std::string_view token) {
    const std::size_t place = place_++;
    if (stopped_) return;
    if (place == 0) {
      AppendName(line_, token, 0);  // an empty first name still makes an entry
    } else if (place % 2 == 1) {
      if (token.empty()) {  // the text ended right after a name
        stopped_ = true;
      } else {
        sum_ = SaturateToInt32(std::int64_t{sum_} + ReadGap(token));
      }
    } else if (!token.empty()) {
      AppendName(line_, token, sum_);
    }
  }

 private:
  DistanceLine& line_;
  std::size_t place_ = 0;
  std::int32_t sum_ = 0;
  bool stopped_ = false;
};

bool IsSeparator(char byte) { return byte == '-' || byte == '/'; }

// Splits the text as if every "/" were "-0m-" and every run of "-" one "-":
// no empty token but a first one (the text starts with a separator) and a
// last one (it ends with one).
void ReadTokens(std::string_view text, LineReader& reader) {
  if (text.empty()) return reader.Take({});
  if (IsSeparator(text.front())) reader.Take({});
  std::size_t tokenStart = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsSeparator(text[at])) continue;
    if (at > tokenStart) reader.Take(text.substr(tokenStart, at - tokenStart));
    if (text[at] == '/') reader.Take("0m");
    tokenStart = at + 1;
  }
  reader.Take(text.substr(tokenStart));  // empty when the text ends with a separator
}

}  // namespace

DistanceLine ParseLine(std::string_view text) {
  std::string withoutEmptyPairs;
  if (text.find("[]") != std::string_view::npos) {
    withoutEmptyPairs = ReplaceAllAtCharStarts(text, "[]", "");
    text = withoutEmptyPairs;
  }
  DistanceLine line;
  // A name token and its separator take two bytes or more; the slack
  // leaves room for what a command adds.
  line.reserve(text.size() / 2 + 4);
  LineReader reader(line);
  ReadTokens(text, reader);
  return line;
}

}  // namespace distance

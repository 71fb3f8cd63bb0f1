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
#include "line/cp932.h"
#include "line/distance_line.h"
#include "line/text.h"

namespace distance {

namespace {

std::string NormaliseLineText(std::string text) {
  text = ReplaceAll(text, "/", "-0m-");
  text = ReplaceAllAtCharStarts(text, "[]", "");
  while (text.find("--") != std::string::npos) text = ReplaceAll(text, "--", "-");
  return text;
}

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

}  // namespace

void ParseLine(DistanceLine& line, std::string text) {
  line.clear();
  const Fields tokens = SplitText(NormaliseLineText(std::move(text)), "-", 0);
  AppendName(line, tokens[0], 0);
  std::int32_t sum = 0;
  for (std::size_t i = 1; i < tokens.size(); i += 2) {
    if (tokens[i].empty()) break;  // the text ended right after a name
    sum = SaturateToInt32(std::int64_t{sum} + ReadGap(tokens[i]));
    if (i + 1 >= tokens.size()) break;
    if (!tokens[i + 1].empty()) AppendName(line, tokens[i + 1], sum);
  }
}

}  // namespace distance

#include "host/core/forgiving_input.h"

#include <algorithm>
#include <vector>

#include "host/core/utf8.h"

namespace distline {
namespace {

constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kIdeographicComma = 0x3001;       // 、
constexpr char32_t kFullWidthComma = 0xFF0C;         // ，
constexpr char32_t kHalfWidthIdeographicComma = 0xFF64;  // ､
constexpr char32_t kFullWidthFirst = 0xFF01;         // ！
constexpr char32_t kFullWidthLast = 0xFF5E;          // ～
constexpr char32_t kFullWidthOffset = 0xFEE0;        // ！ - !

// One character of UTF-8 text and the bytes it takes.
struct Character {
  char32_t code;
  std::string_view bytes;
};

std::vector<Character> Characters(std::string_view text) {
  std::vector<Character> characters;
  while (!text.empty()) {
    const Utf8Character next = NextCharacter(text);
    characters.push_back({next.codePoint, text.substr(0, next.length)});
    text.remove_prefix(next.length);
  }
  return characters;
}

bool IsBlank(char32_t c) { return c == ' ' || c == '\t' || c == kIdeographicSpace; }

bool IsComma(char32_t c) {
  return c == ',' || c == kFullWidthComma || c == kIdeographicComma ||
         c == kHalfWidthIdeographicComma;
}

// The ASCII character a full-width form stands for, or nothing.
std::optional<char> AsciiOf(char32_t c) {
  if (c >= kFullWidthFirst && c <= kFullWidthLast) return static_cast<char>(c - kFullWidthOffset);
  if (c == kIdeographicSpace) return ' ';
  return std::nullopt;
}

// A number of metres as the host accepts it: an optional sign, digits, an
// optional "m".
bool IsCleanNumber(std::string_view field) {
  if (field.ends_with('m')) field.remove_suffix(1);
  if (field.starts_with('+') || field.starts_with('-')) field.remove_prefix(1);
  return !field.empty() &&
         std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number field with its full-width digits, signs and "ｍ" in ASCII, when
// that makes a clean number; otherwise the field as typed.
std::string ForgiveNumber(std::string_view field) {
  std::string folded;
  for (const Character& character : Characters(field)) {
    const char32_t c = character.code;
    if (c == 0x2212 || c == 0x30FC) {
      // The minus sign, and the long-vowel mark an input method gives for
      // the "-" key.
      folded += '-';
    } else if (const auto ascii = AsciiOf(c); ascii && c != kIdeographicSpace) {
      folded += *ascii;
    } else {
      folded += character.bytes;
    }
  }
  return IsCleanNumber(folded) ? folded : std::string(field);
}

// The byte offset of the first comma of `text` from `from`, or npos.
std::size_t FindComma(std::string_view text, std::size_t from = 0) {
  while (from < text.size()) {
    const Utf8Character next = NextCharacter(text.substr(from));
    if (IsComma(next.codePoint)) return from;
    from += next.length;
  }
  return std::string_view::npos;
}

std::size_t CommaLength(std::string_view text, std::size_t at) {
  return NextCharacter(text.substr(at)).length;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto characters = Characters(text);
  std::size_t first = 0;
  std::size_t last = characters.size();
  while (first < last && IsBlank(characters[first].code)) ++first;
  while (last > first && IsBlank(characters[last - 1].code)) --last;
  if (first == last) return {};
  const char* begin = characters[first].bytes.data();
  const char* end = characters[last - 1].bytes.data() + characters[last - 1].bytes.size();
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

TypedWord ReadTypedWord(std::string_view text) {
  const auto characters = Characters(text);
  TypedWord typed;
  std::size_t i = 0;
  while (i < characters.size() && IsBlank(characters[i].code)) ++i;
  bool afterComma = false;
  for (; i < characters.size(); ++i) {
    const Character& character = characters[i];
    if (!IsBlank(character.code)) {
      typed.word += character.bytes;
      afterComma = IsComma(character.code);
      continue;
    }
    std::size_t next = i;
    while (next < characters.size() && IsBlank(characters[next].code)) ++next;
    const bool beforeComma = next < characters.size() && IsComma(characters[next].code);
    if (afterComma || beforeComma) {
      i = next - 1;  // a blank next to a comma cannot end the word
      continue;
    }
    const std::size_t rest = static_cast<std::size_t>(character.bytes.data() - text.data());
    typed.ignored = std::string(TrimBlanks(text.substr(rest)));
    break;
  }
  return typed;
}

std::string FoldFullWidth(std::string_view text) {
  std::string folded;
  for (const Character& character : Characters(text)) {
    const auto ascii = AsciiOf(character.code);
    if (ascii) {
      folded += *ascii;
    } else {
      folded += character.bytes;
    }
  }
  return folded;
}

std::string ForgiveCommandWord(const TriggerTable& triggers, std::string_view word) {
  // Every form read here is outside ASCII; most commands are not.
  if (std::all_of(word.begin(), word.end(),
                  [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
    return std::string(word);
  }
  std::size_t comma = FindComma(word);
  const std::string_view typedTrigger = word.substr(0, comma);
  std::string trigger(typedTrigger);
  auto action = triggers.Find(trigger);
  if (!action) {
    trigger = FoldFullWidth(typedTrigger);
    action = triggers.Find(trigger);
    if (!action) return std::string(word);
  }
  const CommandShape& shape = InfoOf(*action).shape;
  std::string forgiven = trigger;
  for (std::size_t field = 1; field < shape.fieldCount && comma != std::string_view::npos;
       ++field) {
    const std::size_t start = comma + CommaLength(word, comma);
    // The last field keeps the rest of the word, its commas as typed.
    comma = field + 1 < shape.fieldCount ? FindComma(word, start) : std::string_view::npos;
    const std::string_view text = word.substr(start, comma - start);
    forgiven += ',';
    forgiven += field == shape.numberField ? ForgiveNumber(text) : std::string(text);
  }
  if (comma != std::string_view::npos) forgiven += word.substr(comma);
  return forgiven;
}

}  // namespace distline

/*
 * Measures the terminal columns of UTF-8 text with two fixed tables of code point ranges, looked
 * up by binary search. CharacterWidth checks the zero-width table before the wide one, and
 * DisplayWidth and FitToWidth add its result up over the characters that NextCharacter decodes.
 */
#include "host/core/display_width.h"

#include <algorithm>
#include <iterator>

#include "host/core/utf8.h"

namespace distline {
namespace {

// A closed range: first and last both belong to it.
struct Range {
  char32_t first;
  char32_t last;
};

// Unicode's East Asian Wide and Fullwidth blocks, as far as terminals draw
// them with two columns.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},
    {0x23E9, 0x23EC},   {0x23F0, 0x23F0},   {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},
    {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},
    {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F200, 0x1F251}, {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF},
    {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and other characters that take no column of their own.
constexpr Range kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064},
    {0x20D0, 0x20FF}, {0x302A, 0x302D}, {0x3099, 0x309A}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// Each table must be sorted by first, with no overlaps inside it. upper_bound finds the first
// range starting after the code point, and only the range before that one can hold it. For
// example, for 0x3042 the search lands on {0x3400, 0x4DBF}, the range before is {0x3041, 0x33FF},
// and 0x3042 is at most 0x33FF, so it is found.
template <std::size_t N>
bool InRanges(const Range (&ranges)[N], char32_t codePoint) {
  const auto after = std::upper_bound(
      std::begin(ranges), std::end(ranges), codePoint,
      [](char32_t value, const Range& range) { return value < range.first; });
  return after != std::begin(ranges) && codePoint <= std::prev(after)->last;
}

}  // namespace

int CharacterWidth(char32_t codePoint) {
  // Zero width wins where the tables overlap, so 0x302A to 0x302D and 0x3099 to 0x309A lie inside
  // wide ranges but count 0.
  if (codePoint == 0 || InRanges(kZero, codePoint)) return 0;
  return InRanges(kWide, codePoint) ? 2 : 1;
}

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  while (!utf8.empty()) {
    const auto [codePoint, length] = NextCharacter(utf8);
    width += CharacterWidth(codePoint);
    utf8.remove_prefix(length);
  }
  return width;
}

std::string FitToWidth(std::string_view utf8, int columns) {
  if (DisplayWidth(utf8) <= columns) return std::string(utf8);
  std::string fitted;
  int width = 0;
  while (!utf8.empty()) {
    const auto [codePoint, length] = NextCharacter(utf8);
    const int next = CharacterWidth(codePoint);
    // Characters are kept while their sum stays at most columns - 1. For example, "ゴブリン" is 8
    // columns; with 6 columns, ゴ and ブ make 4, and リ would make 6 > 5, giving "ゴブ~", which is 5
    // columns. A wide character at the edge can leave a column unused.
    if (width + next > columns - 1) break;  // keep a column for the "~"
    fitted.append(utf8.substr(0, length));
    width += next;
    utf8.remove_prefix(length);
  }
  // With 0 columns or fewer, nothing is kept and no "~" is added, so any text wider than that
  // comes back empty.
  return columns > 0 ? fitted + "~" : fitted;
}

}  // namespace distline

// The line text parser and writer on any bytes.
//
// The input is read twice: as a line text for ParseLine, and as a recipe
// for a line built entry by entry (below), which reaches lines the parser
// never makes (markers anywhere, positions at the 32-bit limits, falling
// positions). Neither may crash. Every parsed line keeps the parser's
// promises, and a line in normal form written, read back and written again
// gives the same text with the same labels.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "line/cp932.h"
#include "line/distance_line.h"
#include "line/text.h"

namespace distance::fuzz {
namespace {

bool IsMarker(const LineEntry& entry) { return IsGroupOpen(entry) || IsGroupClose(entry); }

void CheckParsedLine(const DistanceLine& line) {
  Require(!line.empty(), "a parsed line has an entry");
  Require(line.front().position == 0, "a parsed line starts at 0");
  std::int32_t previous = 0;
  for (const LineEntry& entry : line) {
    Require(entry.position >= previous, "positions of a parsed line never fall");
    Require(entry.label.find_first_of("-/") == std::string::npos,
            "no parsed label holds a separator");
    previous = entry.position;
  }
}

// A character's label that writes and reads back as itself: not empty,
// no "-" or "/", no bracket where a character starts.
bool IsPlainLabel(std::string_view label) {
  return !label.empty() && label.find_first_of("-/") == std::string_view::npos &&
         !ContainsChar(label, '[') && !ContainsChar(label, ']');
}

// The lines for which writing and reading back is promised: plain labels,
// groups of "[", at least one member and "]", top-level positions that
// never fall and span no more than the 32-bit range, and at least one entry.
bool IsInNormalFormDomain(const DistanceLine& line) {
  if (line.empty()) return false;  // read back, it has the empty label
  bool inGroup = false;
  bool groupHasMember = false;
  std::int64_t previous = line.front().position;
  for (const LineEntry& entry : line) {
    if (IsGroupOpen(entry)) {
      if (inGroup) return false;
      inGroup = true;
      groupHasMember = false;
    } else if (IsGroupClose(entry)) {
      if (!inGroup || !groupHasMember) return false;
      inGroup = false;
      continue;
    } else if (!IsPlainLabel(entry.label)) {
      return false;
    } else if (inGroup) {
      groupHasMember = true;
      continue;
    }
    if (entry.position < previous) return false;
    previous = entry.position;
  }
  const std::int64_t span = previous - line.front().position;
  return !inGroup && span <= std::numeric_limits<std::int32_t>::max();
}

std::vector<std::string> CharacterLabels(const DistanceLine& line) {
  std::vector<std::string> labels;
  for (const LineEntry& entry : line) {
    if (!IsMarker(entry)) labels.push_back(entry.label);
  }
  return labels;
}

void CheckWritingAndReadingBack(const DistanceLine& line) {
  if (!IsInNormalFormDomain(line)) return;
  const std::string written = FormatLine(line);
  const DistanceLine readBack = ParseLine(written);
  Require(CharacterLabels(readBack) == CharacterLabels(line),
          "a line in normal form reads back with the same labels");
  Require(FormatLine(readBack) == written, "a line in normal form is written the same again");
}

// The recipe: items separated by "\n". An item's first byte moves the
// position (a signed step; 0x7F and 0x80 jump to the 32-bit limits), the
// rest is the label ("[" and "]" make markers).
DistanceLine BuildLine(std::string_view recipe) {
  DistanceLine line;
  std::int32_t position = 0;
  for (std::string_view item : SplitText(recipe, "\n", 0)) {
    if (item.empty()) continue;
    const auto step = static_cast<signed char>(item[0]);
    if (step == 0x7F) {
      position = std::numeric_limits<std::int32_t>::max();
    } else if (step == -0x80) {
      position = std::numeric_limits<std::int32_t>::min();
    } else {
      position = SaturateToInt32(std::int64_t{position} + step);
    }
    line.push_back({std::string(item.substr(1)), position});
  }
  return line;
}

}  // namespace
}  // namespace distance::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace distance;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const DistanceLine parsed = ParseLine(bytes);
  fuzz::CheckParsedLine(parsed);
  fuzz::CheckWritingAndReadingBack(parsed);

  const DistanceLine built = fuzz::BuildLine(bytes);
  fuzz::Require(FormatLine(built) == detail::FormatLineByReplacement(built),
                "the one-pass writer writes what the replacements write");
  fuzz::Require(FormatLine(parsed) == detail::FormatLineByReplacement(parsed),
                "the one-pass writer writes what the replacements write");
  fuzz::CheckWritingAndReadingBack(built);
  return 0;
}

// Writing a distance line in normal form.
#include "line/cp932.h"
#include "line/distance_line.h"
#include "line/text.h"

namespace distance {

namespace {

void AppendGap(std::string& out, std::int32_t from, std::int32_t to) {
  out += '-';
  out += IntToText(SaturateToInt32(std::int64_t{to} - from));
  out += "m-";
}

// Writes the group whose "[" is `open` and returns the entry after its "]",
// or the end of the line when no "]" follows (then the rest of the line is
// written as members without brackets).
DistanceLine::const_iterator AppendGroup(std::string& out, DistanceLine::const_iterator open,
                                         DistanceLine::const_iterator end) {
  std::string members;
  std::string_view lastMember;
  std::size_t count = 0;
  auto entry = std::next(open);
  for (; entry != end && !IsGroupClose(*entry); ++entry, ++count) {
    if (count > 0) members += '/';
    members += entry->label;
    lastMember = entry->label;
  }
  if (entry == end) {
    out += members;
    return end;
  }
  // A group of one member (or none) is no longer a group. Nor is one whose
  // last label ends in a lone Shift-JIS lead byte: the "]" behind it would
  // read back as that byte's second half and rename the character.
  const bool bracketed = count >= 2 && !EndsWithLoneLeadByte(lastMember);
  if (bracketed) out += '[';
  out += members;
  if (bracketed) out += ']';
  return std::next(entry);
}

}  // namespace

std::string FormatLine(const DistanceLine& line) {
  std::string out;
  if (line.empty()) return out;
  std::int32_t previous = line.front().position;
  for (auto entry = line.begin(); entry != line.end();) {
    if (!out.empty()) AppendGap(out, previous, entry->position);
    previous = entry->position;
    if (IsGroupOpen(*entry)) {
      entry = AppendGroup(out, entry, line.end());
    } else {
      out += entry->label;
      ++entry;
    }
  }
  // Zero gaps: none right after an opening bracket or before a closing one,
  // and "/" everywhere else.
  out = ReplaceAllAtCharStarts(out, "[-0m-", "[");
  out = ReplaceAll(out, "-0m-]", "]");
  return ReplaceAll(out, "-0m-", "/");
}

}  // namespace distance

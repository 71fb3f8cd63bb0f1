// Writing a distance line in normal form.
//
// The recipe writes every gap as "-<n>m-" and then makes three replacements
// over the whole text: "[-0m-" becomes "[" (after a bracket that starts a
// character), "-0m-]" becomes "]", and "-0m-" becomes "/". FormatLine writes
// the result in one pass instead, deciding each zero gap as it comes: that
// is exact as long as a "-0m-" can only be a zero gap, i.e. no label holds
// "-" and no entry writes exactly "0m" (which would form "-0m-" with the
// gaps around it). A line with such a label is written by the recipe.
#include <charconv>

#include "line/cp932.h"
#include "line/distance_line.h"
#include "line/text.h"

namespace distance {

namespace {

std::int32_t Gap(std::int32_t from, std::int32_t to) {
  return SaturateToInt32(std::int64_t{to} - from);
}

void AppendGap(std::string& out, std::int32_t gap) {
  char digits[16];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), gap);
  out += '-';
  out.append(digits, written.ptr);
  out += "m-";
}

// What one group writes: "[" + members joined by "/" + "]" for two or more
// members, the members alone otherwise; the end of the line when no "]"
// follows its "[" (then the rest of the line is written as members).
struct GroupText {
  DistanceLine::const_iterator after;  // the entry after the "]"
  std::string_view lastMember;
  bool bracketed;
};

GroupText AppendGroup(std::string& out, DistanceLine::const_iterator open,
                      DistanceLine::const_iterator end) {
  const std::size_t bracketAt = out.size();
  out += '[';
  GroupText group{end, {}, false};
  std::size_t count = 0;
  auto entry = std::next(open);
  for (; entry != end && !IsGroupClose(*entry); ++entry, ++count) {
    if (count > 0) out += '/';
    out += entry->label;
    group.lastMember = entry->label;
  }
  // A group of one member (or none) is no longer a group. Nor is one whose
  // last label ends in a lone Shift-JIS lead byte: the "]" behind it would
  // read back as that byte's second half and rename the character.
  group.bracketed = entry != end && count >= 2 && !EndsWithLoneLeadByte(group.lastMember);
  if (group.bracketed) {
    out += ']';
  } else {
    out.erase(bracketAt, 1);
  }
  if (entry != end) group.after = std::next(entry);
  return group;
}

// True when writing `label` in one pass gives what the recipe gives.
bool IsPlainLabel(std::string_view label) {
  return label.find('-') == std::string_view::npos && label != "0m";
}

bool AllLabelsPlain(const DistanceLine& line) {
  for (const LineEntry& entry : line) {
    if (!IsPlainLabel(entry.label)) return false;
  }
  return true;
}

// The one-pass writer. A zero gap is written as "/", except right behind a
// "[" that starts a character, where it vanishes, and right before a "]",
// where it vanishes too: the first and second replacements of the recipe.
void AppendPlainLineText(std::string& out, const DistanceLine& line) {
  const std::size_t start = out.size();
  std::int32_t previous = line.front().position;
  bool afterOpenBracket = false;  // the text so far ends with a "[" character
  for (auto entry = line.begin(); entry != line.end();) {
    std::size_t zeroGapAt = std::string::npos;  // where a "/" was written for this entry
    if (out.size() > start) {
      const std::int32_t gap = Gap(previous, entry->position);
      if (gap != 0) {
        AppendGap(out, gap);
      } else if (!afterOpenBracket) {
        zeroGapAt = out.size();
        out += '/';
      }
      afterOpenBracket = false;
    }
    previous = entry->position;
    const std::size_t textAt = out.size();
    std::string_view last;
    if (IsGroupOpen(*entry)) {
      const GroupText group = AppendGroup(out, entry, line.end());
      entry = group.after;
      if (!group.bracketed) last = group.lastMember;
    } else {
      out += entry->label;
      last = entry->label;
      ++entry;
    }
    if (out.size() == textAt) continue;  // wrote nothing: the gap stays as it is
    if (zeroGapAt != std::string::npos && out[textAt] == ']') out.erase(zeroGapAt, 1);
    afterOpenBracket = EndsWithChar(last, '[');
  }
}

}  // namespace

void AppendLineText(std::string& out, const DistanceLine& line) {
  if (line.empty()) return;
  if (AllLabelsPlain(line)) {
    AppendPlainLineText(out, line);
  } else {
    out += detail::FormatLineByReplacement(line);
  }
}

std::string FormatLine(const DistanceLine& line) {
  std::string out;
  AppendLineText(out, line);
  return out;
}

namespace detail {

std::string FormatLineByReplacement(const DistanceLine& line) {
  std::string out;
  if (line.empty()) return out;
  std::int32_t previous = line.front().position;
  for (auto entry = line.begin(); entry != line.end();) {
    if (!out.empty()) AppendGap(out, Gap(previous, entry->position));
    previous = entry->position;
    if (IsGroupOpen(*entry)) {
      entry = AppendGroup(out, entry, line.end()).after;
    } else {
      out += entry->label;
      ++entry;
    }
  }
  out = ReplaceAllAtCharStarts(out, "[-0m-", "[");
  out = ReplaceAll(out, "-0m-]", "]");
  return ReplaceAll(out, "-0m-", "/");
}

}  // namespace detail
}  // namespace distance

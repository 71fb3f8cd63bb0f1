#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "line/cp932.h"
#include "line/distance_line.h"
#include "line/text.h"
#include "line_text.h"

namespace distance {
namespace {

using testing::Describe;
using testing::MakeLine;
using testing::ParseToText;

struct FormatRow {
  std::string text;     // given to ParseLine
  std::string entries;  // what it reads
  std::string written;  // what FormatLine writes for it
};

template <std::size_t N>
void ExpectReadAndWritten(const FormatRow (&rows)[N]) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    DistanceLine line = ParseLine(row.text);
    EXPECT_EQ(Describe(line), row.entries);
    EXPECT_EQ(FormatLine(line), row.written);
  }
}

TEST(ParseLine, ReadsTextAndWritesNormalForm) {
  const FormatRow rows[] = {
      {"A-5m-B-3m-C", "A(0) B(5) C(8)", "A-5m-B-3m-C"},
      {"A/B-5m-C", "A(0) B(0) C(5)", "A/B-5m-C"},
      {"A-0m-B", "A(0) B(0)", "A/B"},
      {"A-5m-[B/C]-2m-D", "A(0) [(5) B(5) C(5) ](5) D(7)", "A-5m-[B/C]-2m-D"},
      {"[A/B]-5m-C", "[(0) A(0) B(0) ](0) C(5)", "[A/B]-5m-C"},
      {"A-3m-B-0m-[C/D]-0m-E", "A(0) B(3) [(3) C(3) D(3) ](3) E(3)", "A-3m-B/[C/D]/E"},
      {"A-5m-[B-3m-C]-2m-D", "A(0) [(5) B(5) C(8) ](8) D(10)", "A-5m-[B/C]-5m-D"},
      {"A--5m---B-7-C", "A(0) B(5) C(12)", "A-5m-B-7m-C"},
      {"A-5m-[]-B", "A(0) B(5)", "A-5m-B"},
      {"A-5m-B]", "A(0) B(5) ](5)", "A-5m-B]"},
      {"A-5m-B-C", "A(0) B(5)", "A-5m-B"},
      {"A-m-B", "A(0) B(0)", "A/B"},
      {"A-+3m-B", "A(0) B(3)", "A-3m-B"},
      {"", "~(0)", ""},
      {"-A", "~(0)", ""},
      {"A-", "A(0)", "A"},
      {"A-5m-B-", "A(0) B(5)", "A-5m-B"},
      {"-", "~(0)", ""},
      {"A-5m-[B]-2m-C", "A(0) [(5) B](5) C(7)", "A-5m-B]/C"},
      {"[", "[(0) ~(0)", ""},
      {"]", "~(0) ](0)", "]"},
      {"A[]B", "AB(0)", "AB"},
      {"A-5x-B-5mm-C", "A(0) B(5) C(10)", "A-5m-B-5m-C"},
      {"A-99999999999-B", "A(0) B(2147483647)", "A-2147483647m-B"},
      {"A-5m", "A(0)", "A"},
  };
  ExpectReadAndWritten(rows);
}

TEST(ParseLine, EmptiesTheLineFirst) {
  DistanceLine line = MakeLine("X(3) Y(9)");
  line = ParseLine("A-1m-B");
  EXPECT_EQ(Describe(line), "A(0) B(1)");
}

TEST(FormatLine, WritesAnyLine) {
  const struct {
    std::string entries, written;
  } rows[] = {
      {"A(3) B(5)", "A-2m-B"},
      {"A(0) B(0) C(0)", "A/B/C"},
      {"A(0) [(5) B(6) C(9) ](12) D(7)", "A-5m-[B/C]-2m-D"},
      {"A(0) [(5) B(5) ](5) D(7)", "A-5m-B-2m-D"},
      {"A(0) [(5) ](5) D(7)", "A-5m--2m-D"},
      {"A(0) B(5) ](7)", "A-5m-B-2m-]"},
      {"A(0) [(5) [(5) B(5) ](5) C(5) ](5)", "A-5m-[[/B]/C]"},
      {"~(0) B(5)", "B"},
      {"A[(0) B(0)", "A[B"},
      {"A(5) B(2)", "A--3m-B"},
      {"A(0) [(5) B(5) D(7)", "A-5m-B/D"},
      {"", ""},
      // A group whose last label ends in a lone lead byte is written without
      // brackets: "]" behind that byte would read back as its second half.
      {"[(0) T(0) A\x82(0) ](0) Z(1)", "T/A\x82-1m-Z"},
      // Gaps beyond the 32-bit range saturate instead of wrapping.
      {"A(-2147483648) B(2147483647)", "A-2147483647m-B"},
      {"A(2147483647) B(-2147483648)", "A--2147483648m-B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.entries);
    EXPECT_EQ(FormatLine(MakeLine(row.entries)), row.written);
  }
}

// Two-byte Shift-JIS characters whose second byte is a bracket: ー is 81 5B
// and ゾ is 83 5D. They stay part of their label.
TEST(ParseLine, BracketBytesInsideDoubleByteCharactersAreText) {
  const FormatRow rows[] = {
      // A group whose last member ends in ー keeps its closing bracket.
      {"A-5m-[B/C\x81[]-2m-D", "A(0) [(5) B(5) C\x81[(5) ](5) D(7)", "A-5m-[B/C\x81[]-2m-D"},
      // A label ending in ゾ is not a closing marker.
      {"A-5m-\x83]", "A(0) \x83](5)", "A-5m-\x83]"},
      // A name ending in ー followed by a zero gap stays apart from the next name.
      {"\x81[/B", "\x81[(0) B(0)", "\x81[/B"},
      // A label ending in an ASCII "[" still swallows a zero gap.
      {"A[/B", "A[(0) B(0)", "A[B"},
      // A lone lead byte inside a group is harmless where no bracket follows it.
      {"[A\x82-0m-T]", "[(0) A\x82(0) T(0) ](0)", "[A\x82/T]"},
      // A stray lead byte before a bracket does not pair with a separator.
      {"A\x81-5m-B]", "A\x81(0) B(5) ](5)", "A\x81-5m-B]"},
  };
  ExpectReadAndWritten(rows);
}

TEST(ParseLine, RunningSumSaturates) {
  EXPECT_EQ(ParseToText("A-2147483647m-B-5m-C"), "A(0) B(2147483647) C(2147483647)");
}

// Random well-formed lines: single labels and bracketed groups of one to
// four members, members spread a little past their "[" at times.
class LineMaker {
 public:
  explicit LineMaker(std::uint32_t seed) : random_(seed) {}

  std::int64_t Pick(std::int64_t from, std::int64_t to) {
    return std::uniform_int_distribution<std::int64_t>(from, to)(random_);
  }

  // Places at the given distances from the first, which stands at `start`.
  DistanceLine Make(std::int64_t start, const std::vector<std::int64_t>& offsets) {
    static const std::string names[] = {"A", "Bo", "\x83\x5D\x83\x8B", "\x81\x5B\x81\x5B", "x1",
                                        "m", "5"};
    DistanceLine line;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      const auto position = static_cast<std::int32_t>(start + offsets[i]);
      auto spread = [&] { return position < kHighest - 2 ? position + Pick(0, 2) : position; };
      const int members = Pick(0, 3) == 0 ? int(Pick(1, 4)) : 0;
      if (members == 0) {
        line.push_back({names[Pick(0, 6)] + std::to_string(i), position});
        continue;
      }
      line.push_back({"[", position});
      for (int m = 0; m < members; ++m) {
        line.push_back({names[Pick(0, 6)] + "g" + std::to_string(m), std::int32_t(spread())});
      }
      line.push_back({"]", std::int32_t(spread())});
    }
    return line;
  }

  static constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
  static constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();

 private:
  std::mt19937 random_;
};

// The normal form of a well-formed line: the first place at 0, every other
// place at its distance from the first; a group's members and "]" at the
// place of its "["; a group of one member without its markers.
std::string NormalForm(const DistanceLine& line) {
  DistanceLine normal;
  const std::int64_t first = line.front().position;
  for (auto entry = line.begin(); entry != line.end(); ++entry) {
    const auto place = static_cast<std::int32_t>(entry->position - first);
    if (entry->label != "[") {
      normal.push_back({entry->label, place});
      continue;
    }
    auto close = std::find_if(entry, line.end(), [](const LineEntry& e) { return e.label == "]"; });
    const bool oneMember = std::distance(entry, close) == 2;
    for (auto member = entry; member != std::next(close); ++member) {
      if (!oneMember || (member != entry && member != close))
        normal.push_back({member->label, place});
    }
    entry = close;
  }
  return Describe(normal);
}

// Writing a well-formed line and reading it back gives its normal form, and
// writing the normal form gives the same text again.
void ExpectWrittenLineReadsBack(const DistanceLine& line) {
  const std::string text = FormatLine(line);
  SCOPED_TRACE(Describe(line) + " -> " + text);
  const DistanceLine normal = ParseLine(text);
  EXPECT_EQ(Describe(normal), NormalForm(line));
  EXPECT_EQ(FormatLine(normal), text);
}

TEST(FormatLine, WritingAndReadingBackIsStable) {
  LineMaker maker(20261214);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::int64_t> offsets(std::size_t(maker.Pick(1, 8)));
    for (std::size_t i = 1; i < offsets.size(); ++i) {
      offsets[i] = offsets[i - 1] + (maker.Pick(0, 3) == 0 ? 0 : maker.Pick(1, 20));
    }
    ExpectWrittenLineReadsBack(maker.Make(maker.Pick(-50, 50), offsets));
  }
}

// Lines anywhere in the 32-bit range whose places lie up to 2147483647 m
// apart, the widest that Move and Add leave: gaps of up to the whole span,
// placed at either bound. Their text must read back with every distance
// kept, none pulled in and no two labels merged.
TEST(FormatLine, WideLinesReadBackWithEveryDistance) {
  LineMaker maker(20261215);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::int64_t> offsets(std::size_t(maker.Pick(2, 6)));
    const std::int64_t widest = LineMaker::kHighest;
    for (std::size_t i = 1; i < offsets.size(); ++i) {
      const std::int64_t left = widest - offsets[i - 1];
      std::int64_t gap = 0;
      switch (maker.Pick(0, 4)) {
        case 0:
          gap = 0;
          break;
        case 1:
          gap = std::min<std::int64_t>(left, maker.Pick(1, 20));
          break;
        case 2:
          gap = left;
          break;  // the rest of the span, up to 2147483647 in one gap
        default:
          gap = maker.Pick(0, left);
          break;
      }
      offsets[i] = offsets[i - 1] + gap;
    }
    const std::int64_t span = offsets.back();
    const std::int64_t start =
        maker.Pick(0, 2) == 0 ? (maker.Pick(0, 1) ? LineMaker::kLowest : LineMaker::kHighest - span)
                              : maker.Pick(LineMaker::kLowest, LineMaker::kHighest - span);
    ExpectWrittenLineReadsBack(maker.Make(start, offsets));
  }
}


// The parser reads a text in one pass. This is the recipe it must agree
// with, step by step: "/" becomes "-0m-", "[]" at a character start goes,
// runs of "-" become one, then the tokens alternate name and gap.
DistanceLine ParseLineByRecipe(std::string text) {
  text = ReplaceAll(text, "/", "-0m-");
  text = ReplaceAllAtCharStarts(text, "[]", "");
  while (text.find("--") != std::string::npos) text = ReplaceAll(text, "--", "-");
  std::vector<std::string> tokens;
  for (std::string_view token : SplitText(text, "-", 0)) tokens.emplace_back(token);
  DistanceLine line;
  auto appendName = [&](const std::string& token, std::int32_t position) {
    if (!token.empty() && token.front() == '[') {
      line.push_back({"[", position});
      line.push_back({token.substr(1), position});
    } else if (EndsWithChar(token, ']')) {
      line.push_back({token.substr(0, token.size() - 1), position});
      line.push_back({"]", position});
    } else {
      line.push_back({token, position});
    }
  };
  appendName(tokens[0], 0);
  std::int32_t sum = 0;
  for (std::size_t i = 1; i < tokens.size(); i += 2) {
    if (tokens[i].empty()) break;
    std::string_view gap = tokens[i];
    if (gap.back() == 'm') gap.remove_suffix(1);
    sum = SaturateToInt32(std::int64_t{sum} + ReadNumber(gap));
    if (i + 1 >= tokens.size()) break;
    if (!tokens[i + 1].empty()) appendName(tokens[i + 1], sum);
  }
  return line;
}

// Random texts over the bytes that matter to the format (separators,
// brackets, digits, "m", lead and trail bytes of two-byte characters):
// the one-pass reader and writer give what the recipes give.
TEST(LineFormat, OnePassAgreesWithTheRecipes) {
  std::mt19937 random(14);
  const std::string pieces[] = {"-",  "/",  "[",  "]",    "m",    "0",    "5",  "A",
                                "Bc", "--", "[]", "\x81", "\x81[", "\x83]", "0m", " ",
                                "+",  "99999999999"};
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 14);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    SCOPED_TRACE(text);
    const DistanceLine line = ParseLine(text);
    ASSERT_EQ(Describe(line), Describe(ParseLineByRecipe(text)));
    ASSERT_EQ(FormatLine(line), detail::FormatLineByReplacement(line));
    // The same texts as labels of one line: labels with "-", "0m" and
    // brackets anywhere, at falling, equal and rising positions.
    DistanceLine labels;
    std::int32_t position = 0;
    for (std::string_view label : SplitText(text, "/", 0)) {
      position += static_cast<std::int32_t>(length(random)) - 4;
      labels.push_back({std::string(label), length(random) < 7 ? position : position + 1});
    }
    ASSERT_EQ(FormatLine(labels), detail::FormatLineByReplacement(labels)) << Describe(labels);
  }
}

}  // namespace
}  // namespace distance

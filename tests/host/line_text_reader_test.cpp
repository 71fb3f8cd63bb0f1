/*
 * Tests ReadLinePlaces, which gives each place's names and its position in metres from the first
 * place, and ReadLineLabels, which gives every single label with brackets and slashes removed.
 * Describe renders places as "names@position " for comparison.
 */
#include "host/core/line_text_reader.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

std::string Describe(const std::vector<LinePlace>& places) {
  std::string text;
  for (const auto& place : places) {
    text += place.names + "@" + std::to_string(place.position) + " ";
  }
  return text;
}

TEST(LineTextReader, ReadsPlacesOfPublishedLines) {
  const struct {
    const char* text;
    const char* places;
  } rows[] = {
      {"", ""},
      {"A", "A@0 "},
      {"A-5m-[B/C]-2m-D", "A@0 [B/C]@5 D@7 "},
      {"A/B-3m-C", "A/B@0 C@3 "},
      {"P-5m-X/[T/U]/Y-1m-Z", "P@0 X/[T/U]/Y@5 Z@6 "},
      {"[T/U/A]", "[T/U/A]@0 "},
      {"ゴブ-3m-[太郎/花子]", "ゴブ@0 [太郎/花子]@3 "},
      {"A-2147483647m-B-2147483647m-C", "A@0 B@2147483647 C@4294967294 "},
      // Text no command publishes, read leniently all the same.
      {"A--5m---B", "A@0 B@5 "},
      {"A-5-B", "A@0 B@5 "},
      {"A-x-B", "A/B@0 "},
      {"A-0m-B", "A/B@0 "},
      {"A-5m-B-", "A@0 B@5 "},
      {"A-5m", "A@0 "},
      {"-A", ""},
  };
  // Positions are running sums: two gaps of 2147483647 give 4294967294, more than an int holds. In
  // the lenient rows, a gap that is zero or has no number joins its places as "A/B", a trailing
  // dash or a gap with no place after it is dropped, and a leading dash yields nothing.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Describe(ReadLinePlaces(row.text)), row.places);
  }
}

TEST(LineTextReader, ReadsTheLabelsACommandCanName) {
  const struct {
    const char* text;
    std::vector<std::string> labels;
  } rows[] = {
      {"", {}},
      {"A", {"A"}},
      {"A-5m-[B/C]-2m-D", {"A", "B", "C", "D"}},
      {"P-5m-X/[T/U]/Y-1m-Z", {"P", "X", "T", "U", "Y", "Z"}},
      {"ゴブ-3m-[太郎/花子]", {"ゴブ", "太郎", "花子"}},
      {"A-5m-B/B", {"A", "B", "B"}},
  };
  // Labels keep their order and their duplicates: "B/B" gives B twice.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(ReadLineLabels(row.text), row.labels);
  }
}

}  // namespace
}  // namespace distline

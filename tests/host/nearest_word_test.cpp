#include "host/core/nearest_word.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace distline {
namespace {

const std::vector<std::string> kWords = {"!set",  "!left", "!right", "!add",  "!del",
                                         "!dist", "!help", "#左",    "#右",   "help",
                                         "show",  "nick",  "channel", "quit"};

TEST(NearestWord, NamesTheWordASlipAway) {
  const struct {
    const char* typed;
    const char* nearest;  // "" for none
  } rows[] = {
      {"!lft", "!left"},      // a character left out
      {"!leftt", "!left"},    // one added
      {"!rigth", "!right"},   // two neighbours swapped
      {"hlep", "help"},
      {"!LFT", "!left"},      // letter case is no slip
      {"chanel", "channel"},
      {"!ad", "!add"},
      {"!dits", "!dist"},     // nearer to !dist than to !del
      {"!left", ""},          // a word itself is no slip
      {"hello", ""},          // two slips in five characters: too far
      {"!jump", ""},
      {"#佐", ""},           // one slip in two characters
      {"", ""},
      {"!xyzzy", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    EXPECT_EQ(NearestWord(row.typed, kWords).value_or(""), row.nearest);
  }
}

TEST(NearestWord, ALongWordIsComparedNoFurther) {
  EXPECT_FALSE(NearestWord(std::string(100000, 'x'), kWords));
  EXPECT_FALSE(NearestWord("!left" + std::string(70, 't'), kWords));
}

}  // namespace
}  // namespace distline

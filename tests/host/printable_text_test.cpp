#include "host/core/printable_text.h"

#include <gtest/gtest.h>

namespace distline {
namespace {

TEST(PrintableText, TheFirstControlCharacterIsShownAsPrintableShowsIt) {
  EXPECT_EQ(FirstControlCharacter("plain ゴブリン"), std::nullopt);
  EXPECT_EQ(FirstControlCharacter("a\tb\x1b"), "\\x09");
  EXPECT_EQ(FirstControlCharacter("a\x7f"), "\\x7F");
  EXPECT_EQ(FirstControlCharacter("a\xc2\x85"), "\\u0085");
  EXPECT_EQ(FirstControlCharacter("a\xc2"), std::nullopt);  // cut, no control
}

}  // namespace
}  // namespace distline

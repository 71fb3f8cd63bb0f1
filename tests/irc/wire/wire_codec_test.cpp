/*
 * Tests WireCodec, which converts between UTF-8 text and wire bytes in UTF-8, CP932 or
 * ISO-2022-JP. It throws EncodingError for text or bytes it cannot convert. WireEncodingNamed and
 * NameOf map encoding names to values and back.
 */
#include "host/irc/wire/wire_codec.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

TEST(IrcWireCodec, ConvertsBothWays) {
  struct Row {
    WireEncoding encoding;
    std::string utf8;
    std::string wire;
  };
  const std::vector<Row> rows = {
      {WireEncoding::Utf8, "A-5m-B", "A-5m-B"},
      {WireEncoding::Utf8, "アリス", "アリス"},
      {WireEncoding::Cp932, "#左", "\x23\x8D\xB6"},
      // ISO-2022-JP switches to JIS X 0208 and back to ASCII before the end.
      {WireEncoding::Iso2022Jp, "A-5m-ボブ", "A-5m-\x1B$B%\\%V\x1B(B"},
      {WireEncoding::Iso2022Jp, "ア", "\x1B$B%\"\x1B(B"},
      {WireEncoding::Iso2022Jp, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    const WireCodec codec(row.encoding);
    // Every row is checked in both directions. Empty text encodes to no bytes, with no escape
    // sequence.
    EXPECT_EQ(codec.Encode(row.utf8), row.wire);
    EXPECT_EQ(codec.Decode(row.wire), row.utf8);
  }
}

TEST(IrcWireCodec, WindowsSymbolsTakeTheirJisFormsInIso2022Jp) {
  // CP932 0x8160 reads as U+FF5E; ISO-2022-JP only knows U+301C.
  const WireCodec codec(WireEncoding::Iso2022Jp);
  EXPECT_EQ(codec.Encode("A～B"), "A\x1B$B!A\x1B(BB");
  // Two look-alike minus characters encode to the same bytes, so at most one of them can come back
  // unchanged.
  EXPECT_EQ(codec.Encode("－"), codec.Encode("−"));
}

TEST(IrcWireCodec, RejectsWhatTheWireCannotCarry) {
  // Invalid UTF-8 arriving on the wire throws instead of being passed through.
  EXPECT_THROW(WireCodec(WireEncoding::Utf8).Decode("A\xFF"), EncodingError);
  EXPECT_THROW(WireCodec(WireEncoding::Iso2022Jp).Encode("😀"), EncodingError);
  EXPECT_THROW(WireCodec(WireEncoding::Cp932).Encode("😀"), EncodingError);
  // A byte that does not form a whole CP932 character throws.
  EXPECT_THROW(WireCodec(WireEncoding::Cp932).Decode("\x81"), EncodingError);
}

TEST(IrcWireCodec, EncodingNames) {
  EXPECT_EQ(WireEncodingNamed("UTF-8"), WireEncoding::Utf8);
  EXPECT_EQ(WireEncodingNamed("iso-2022-jp"), WireEncoding::Iso2022Jp);
  // Names match regardless of case, and Shift_JIS is read as CP932. An unknown name gives nullopt,
  // and NameOf answers in lower case.
  EXPECT_EQ(WireEncodingNamed("Shift_JIS"), WireEncoding::Cp932);
  EXPECT_EQ(WireEncodingNamed("latin1"), std::nullopt);
  EXPECT_EQ(NameOf(WireEncoding::Iso2022Jp), "iso-2022-jp");
}

}  // namespace
}  // namespace distline::irc

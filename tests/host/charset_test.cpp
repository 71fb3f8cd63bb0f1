/*
 * Checks conversion between UTF-8, CP932 and other encodings named to iconv. Strict conversion
 * throws EncodingError, whose text names the first character or byte that failed, while the
 * lenient forms put a replacement in its place. A Converter built with an unknown encoding name
 * throws std::invalid_argument. ASCII text between encodings that keep ASCII unchanged is compared
 * byte for byte with raw iconv, so a path that skips iconv cannot drift from it.
 */
#include "host/core/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace distline {
namespace {

TEST(Charset, RoundTripsTextThatCp932Holds) {
  const struct {
    const char* utf8;
    const char* cp932;
  } rows[] = {
      {"", ""},
      {"A-5m-[B/C]-2m-D", "A-5m-[B/C]-2m-D"},
      {"#左", "\x23\x8D\xB6"},
      {"距離:15m", "\x8B\x97\x97\xA3:15m"},
      {"範囲:A,B", "\x94\xCD\x88\xCD:A,B"},
      {"ゴブリン-3m-ゾンビ", "\x83\x53\x83\x75\x83\x8A\x83\x93-3m-\x83\x5D\x83\x93\x83\x72"},
      {"ｱｲｳ", "\xB1\xB2\xB3"},  // half-width katakana: one byte each
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.utf8);
    // Each row is checked in both directions, so the two columns must be exact inverses of each
    // other.
    EXPECT_EQ(Utf8ToCp932(row.utf8), row.cp932);
    EXPECT_EQ(Cp932ToUtf8(row.cp932), row.utf8);
  }
}

TEST(Charset, RefusesTextCp932CannotHoldAndNamesIt) {
  const struct {
    const char* utf8;
    const char* message;
  } rows[] = {
      {"A😀", "\"😀\" (U+1F600) cannot be written in CP932"},
      {"!add,5,Zoë", "\"ë\" (U+00EB) cannot be written in CP932"},
      {"!set,\xFF", "the byte 0xFF is not valid UTF-8"},
      {"ab\xE3\x81", "the byte 0xE3 is not valid UTF-8"},  // cut short
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.utf8);
    // The message names the first character CP932 lacks with its code point, or the first byte
    // that is not UTF-8, including a sequence cut short at the end.
    try {
      Utf8ToCp932(row.utf8);
      ADD_FAILURE() << "no error";
    } catch (const EncodingError& error) {
      EXPECT_STREQ(error.what(), row.message);
    }
  }
}

TEST(Charset, ShowsBrokenCp932BytesAsQuestionMarks) {
  // A default label of a nick such as "aあ" is "a" plus half of あ.
  EXPECT_EQ(Cp932ToUtf8("A-5m-a\x82"), "A-5m-a?");
  // The lenient form turns a lead byte with no trail into '?' wherever it stands; the Exact form
  // throws instead.
  EXPECT_EQ(Cp932ToUtf8("\x82-5m-B"), "?-5m-B");
  EXPECT_THROW(Cp932ToUtf8Exact("A-5m-a\x82"), EncodingError);
}

TEST(Charset, ConvertsOtherEncodingsByName) {
  const Converter toJis(kUtf8, "ISO-2022-JP");
  EXPECT_EQ(toJis.Convert("左"), "\x1B$B:8\x1B(B");
  const Converter fromJis("ISO-2022-JP", kUtf8);
  EXPECT_EQ(fromJis.Convert("\x1B$B:8\x1B(B"), "左");
  const Converter latin(kUtf8, "ISO-8859-1");
  // Each character the target lacks becomes the given replacement, while the ones it holds are
  // converted.
  EXPECT_EQ(latin.ConvertLenient("Zoë 左", "?"), "Zo\xEB ?");
  // An unknown name is refused when the Converter is built, not on its first use.
  EXPECT_THROW(Converter(kUtf8, "NO-SUCH-CHARSET"), std::invalid_argument);
}

TEST(Charset, ReportsFailuresOfOtherSourcesByByte) {
  const Converter fromLatin("ISO-8859-1", "ASCII");
  try {
    fromLatin.Convert("ab\xEB");
    ADD_FAILURE() << "no error";
  } catch (const EncodingError& error) {
    EXPECT_STREQ(error.what(),
                 "the bytes from 0xEB on cannot be converted from ISO-8859-1 to ASCII");
  }
}

// ASCII text between the encodings that keep ASCII as it is converts
// without iconv; the result must be what iconv gives, byte for byte, and
// the encodings that do not keep it (or bytes that mean more than ASCII
// there) must still go through iconv.
TEST(Charset, AsciiTextConvertsAsIconvConvertsIt) {
  std::string everyByte;
  for (int value = 0; value < 0x80; ++value) {
    if (value != 0x1B && value != 0x0E && value != 0x0F) everyByte += static_cast<char>(value);
  }
  const char* names[] = {"UTF-8", "utf8", "CP932", "cp932", "EUC-JP", "ISO-2022-JP"};
  for (const char* from : names) {
    for (const char* to : names) {
      SCOPED_TRACE(std::string(from) + " to " + to);
      // Builds the expected text with raw iconv for all 36 ordered pairs, including a name paired
      // with itself and names that differ only in case.
      const iconv_t raw = iconv_open(to, from);
      ASSERT_NE(raw, reinterpret_cast<iconv_t>(-1));
      std::string expected(everyByte.size() * 4, '\0');
      char* input = everyByte.data();
      std::size_t inputLeft = everyByte.size();
      char* output = expected.data();
      std::size_t outputLeft = expected.size();
      ASSERT_NE(iconv(raw, &input, &inputLeft, &output, &outputLeft), static_cast<std::size_t>(-1));
      // The call with no input flushes any closing shift sequence a stateful target needs, so the
      // comparison includes it.
      ASSERT_NE(iconv(raw, nullptr, nullptr, &output, &outputLeft), static_cast<std::size_t>(-1));
      // Drops the unwritten tail so only the bytes iconv produced are compared.
      expected.resize(expected.size() - outputLeft);
      iconv_close(raw);
      EXPECT_EQ(Converter(from, to).Convert(everyByte), expected);
      // The lenient path must give the same bytes when nothing needs replacing.
      EXPECT_EQ(Converter(from, to).ConvertLenient(everyByte, "?"), expected);
    }
  }
  const struct {
    const char* from;
    const char* to;
    const char* text;
    const char* converted;
  } rows[] = {
      {"SHIFT_JIS", "UTF-8", "\\~", "\u00A5\u203E"},  // yen sign, overline
      {"ISO-2022-JP", "UTF-8", "a\x1B$B:8\x1B(Bb", "a左b"},
      {"UTF-8", "ISO-2022-JP", "a左", "a\x1B$B:8\x1B(B"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(Converter(row.from, row.to).Convert(row.text), row.converted);
  }
  // UTF-16LE does not keep ASCII as single bytes, so "ab" becomes four bytes with a zero after
  // each letter.
  EXPECT_EQ(Converter(kUtf8, "UTF-16LE").Convert("ab"), std::string("a\0b\0", 4));
  // A lead byte cut short at the end still throws, even though the bytes before it are ASCII.
  EXPECT_THROW(Converter(kCp932, kUtf8).Convert("ab\x82"), EncodingError);
}

TEST(Charset, ConvertsTextLongerThanOneBuffer) {
  std::string utf8;
  std::string cp932;
  for (int i = 0; i < 3000; ++i) {
    utf8 += "左";
    cp932 += "\x8D\xB6";
  }
  // 3000 characters are 9000 UTF-8 bytes and 6000 CP932 bytes, so the conversion has to carry on
  // past a full output buffer in both directions.
  EXPECT_EQ(Utf8ToCp932(utf8), cp932);
  EXPECT_EQ(Cp932ToUtf8(cp932), utf8);
}

}  // namespace
}  // namespace distline

// The profile file text: how values are found and how one key is changed
// while every other line stays byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "store/ini_text.h"

namespace distance::ini {
namespace {

// FindValue reads the section as the profile functions do. Section and key match without ASCII
// case, and blanks around names and values are dropped. One pair of matching quotes is removed,
// and the value runs from the first "=". The first of two equal keys wins, and only the first
// section of that name is searched.
TEST(IniFindValue, ReadsAsTheProfileFunctionsDo) {
  const struct {
    std::string content, key;
    std::optional<std::string> value;
  } rows[] = {
      {"[Distance]\r\n#room=A-5m-B\r\n", "#room", "A-5m-B"},
      {"[Distance]\n#room=A-5m-B\n", "#room", "A-5m-B"},
      {"[Distance]\n#room=A-5m-B", "#room", "A-5m-B"},
      {"[distance]\n#ROOM=A-5m-B\n", "#room", "A-5m-B"},
      {"  [ Distance ]  \n  #room  =  A-5m-B  \n", "#room", "A-5m-B"},
      {"[Distance]\n#room=\"A-5m-B\"\n", "#room", "A-5m-B"},
      {"[Distance]\n#room='A-5m-B'\n", "#room", "A-5m-B"},
      {"[Distance]\n#room=\"A-5m-B'\n", "#room", "\"A-5m-B'"},
      {"[Distance]\n#room=a=b\n", "#room", "a=b"},
      {"[Distance]\n#room=\n", "#room", ""},
      {"[Distance]\n#room=first\n#room=second\n", "#room", "first"},
      {"[Distance]\n#a=1\n[Distance]\n#room=second\n", "#room", std::nullopt},
      {"[Other]\n#room=A-5m-B\n", "#room", std::nullopt},
      {"#room=A-5m-B\n[Distance]\n", "#room", std::nullopt},
      {"[Distance]\n#room2=A-5m-B\n", "#room", std::nullopt},
      {"", "#room", std::nullopt},
      // The trail byte of a two-byte character never folds (82 41 and 82 61 differ).
      {"[Distance]\n#\x82\x41=x-1\n", "#\x82\x61", std::nullopt},
      {"[Distance]\n#\x82\x41=x-1\n", "#\x82\x41", "x-1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.content);
    EXPECT_EQ(FindValue(row.content, "Distance", row.key), row.value);
  }
}

// SetValue changes only the named key's line in the named section and keeps every other byte. A
// replaced line keeps its line end and the key's spelling but loses its blanks. A new key goes
// after the section's last non-blank line. New lines, sections and files end in CRLF, and a last
// line without an end gets one first.
TEST(IniSetValue, ChangesOneLineAndKeepsTheRest) {
  // [Other] also holds #room, so a match outside [Distance] would show. The blank line and [Tail]
  // after the section show where an appended key goes.
  const std::string windowsFile =
      "; written on Windows\r\n[Other]\r\n#room=other section\r\n\r\n[Distance]\r\n"
      "#a=A-1m-B\r\n#room=old-1m\r\n#z=Z-1m-Y\r\n\r\n[Tail]\r\nkey = value \r\n";
  const struct {
    std::string name, content, key;
    std::optional<std::string> value;
    std::string result;
  } rows[] = {
      {"replace in place", windowsFile, "#ROOM", "A-5m-B",
       "; written on Windows\r\n[Other]\r\n#room=other section\r\n\r\n[Distance]\r\n"
       "#a=A-1m-B\r\n#room=A-5m-B\r\n#z=Z-1m-Y\r\n\r\n[Tail]\r\nkey = value \r\n"},
      {"append to the section", windowsFile, "#new", "N-1m-M",
       "; written on Windows\r\n[Other]\r\n#room=other section\r\n\r\n[Distance]\r\n"
       "#a=A-1m-B\r\n#room=old-1m\r\n#z=Z-1m-Y\r\n#new=N-1m-M\r\n\r\n[Tail]\r\nkey = value \r\n"},
      {"remove", windowsFile, "#room", std::nullopt,
       "; written on Windows\r\n[Other]\r\n#room=other section\r\n\r\n[Distance]\r\n"
       "#a=A-1m-B\r\n#z=Z-1m-Y\r\n\r\n[Tail]\r\nkey = value \r\n"},
      {"remove a missing key", windowsFile, "#none", std::nullopt, windowsFile},
      {"new file", "", "#room", "A-5m-B", "[Distance]\r\n#room=A-5m-B\r\n"},
      {"new section", "[Other]\nx=1", "#room", "A-5m-B", "[Other]\nx=1\r\n[Distance]\r\n#room=A-5m-B\r\n"},
      {"LF file, last line without end", "[Distance]\n#a=1", "#b", "2", "[Distance]\n#a=1\r\n#b=2\r\n"},
      {"LF line keeps its end", "[Distance]\n#a=1\n#b=2\n", "#a", "3", "[Distance]\n#a=3\n#b=2\n"},
      {"key keeps its spelling", "[Distance]\n  #Room = x \n", "#ROOM", "y", "[Distance]\n#Room=y\n"},
      {"empty section", "[Distance]\r\n", "#a", "1", "[Distance]\r\n#a=1\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SetValue(row.content, "Distance", row.key, row.value), row.result);
  }
}


// Random files built from lines that nearly hold the wanted key or section
// (another case, another trail byte, blanks around, one byte more or less,
// the same first and last byte), header lines of every kind, blank and
// broken lines, and every line end: each scan path finds what the walk over
// every line finds.
class NearMissFiles {
 public:
  // A fixed seed makes the corpus the same on every run, so a failing file can be rebuilt.
  explicit NearMissFiles(unsigned seed) : random_(seed) {}

  std::string File() {
    std::string file;
    // One file in four may run to 400 lines; the rest run to 40.
    const int lines = Pick(0, 3) == 0 ? Pick(0, 400) : Pick(0, 40);
    // Each line gets one of the four ends; CRLF is listed twice, so it comes up half the time.
    for (int n = 0; n < lines; ++n) file += Line() + kLineEnds[Pick(0, 3)];
    // Dropping the final byte leaves a last line with no end, or a CRLF cut to its CR.
    if (Pick(0, 3) == 0 && !file.empty()) file.resize(file.size() - 1);  // a cut last line
    return file;
  }

  std::string Key() { return kKeys[Pick(0, kKeys.size() - 1)]; }
  std::string Section() { return Pick(0, 5) == 0 ? "Other" : "Distance"; }

 private:
  static constexpr const char* kLineEnds[] = {"\n", "\r\n", "\r\n", "\r"};
  inline static const std::vector<std::string> kKeys = {
      "#table0042", "#TABLE0042", "#table0043", "#table00420", "#table004", "#tablX0042",
      "#\x82\x41z",  "#\x82\x61z",  "#\x82\x41Z",  "a",           "A",         "=",
      "#t[b]",       "#t2"};
  inline static const std::vector<std::string> kHeaders = {
      "[Distance]", "[distance]", " [ Distance ] ", "\t[DISTANCE]", "[Distance", "[Other]",
      "[Distance]x", "[]", "[Dist\x82\x5Bnce]", "x[Distance]"};
  inline static const std::vector<std::string> kBlanks = {"", "", "", " ", "\t", "  \t", "\r",
                                                          "\v"};
  inline static const std::vector<std::string> kValues = {
      "A-5m-B", "\"A-5m-[B/C]\"", "'q'", "", "x=y", " spaced ", "\x83]-1m-\x81["};

  // Uniform over from to to, both ends included.
  int Pick(std::size_t from, std::size_t to) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(from, to)(random_));
  }
  const std::string& Any(const std::vector<std::string>& from) {
    return from[Pick(0, from.size() - 1)];
  }

  std::string Line() {
    switch (Pick(0, 9)) {
      case 0:
        return Any(kBlanks) + Any(kHeaders) + Any(kBlanks);
      case 1:
        return Any(kBlanks);  // blank or nearly
      case 2: {  // noise of the bytes that matter to the scan
        std::string noise;
        // Index 17 is the literal's terminating NUL, so a noise line can take a zero byte from
        // either NUL.
        for (int n = Pick(0, 40); n > 0; --n) noise += "[]= \t\r#aA0\x82\x41\x61zZ-\x00"[Pick(0, 17)];
        return noise;
      }
      case 3:
        // A key with no "=" must never be found.
        return Any(kBlanks) + Key();  // a key without "="
      default:
        // Blanks on both sides of the key and the "=" check that every path trims alike.
        return Any(kBlanks) + Key() + Any(kBlanks) + "=" + Any(kBlanks) + Any(kValues);
    }
  }

  std::mt19937 random_;
};

// Each of 20000 files gets four random queries. Every path from AvailableScanPaths must find what
// FindValueLineByLine finds and plan the same edit as the reference. A ValueSearch fed the file in
// pieces must end with the same value.
TEST(IniFindValue, EveryScanPathAgreesWithTheLineByLineWalk) {
  NearMissFiles files(20261214);
  const auto paths = detail::AvailableScanPaths();
  std::size_t found = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string file = files.File();
    for (int query = 0; query < 4; ++query) {
      const std::string section = files.Section();
      const std::string key = files.Key();
      // The plain walk over every line is the reference each faster path is held to.
      const auto expected = detail::FindValueLineByLine(file, section, key);
      found += expected.has_value();
      for (detail::ScanPath path : paths) {
        ASSERT_EQ(detail::FindValueWith(path, file, section, key), expected)
            << detail::ScanPathName(path) << " [" << section << "] " << key << " in:\n"
            << file;
      }
      // The edit that sets or removes the key, through each path.
      for (const std::optional<std::string_view> value :
           {std::optional<std::string_view>("V-1m-W"), std::optional<std::string_view>()}) {
        // Passing no scan path gives the reference edit. Each path must match its start, removed
        // and inserted exactly, once for setting V-1m-W and once for removing the key.
        const TextEdit reference = detail::EditValueWith(std::nullopt, file, section, key, value);
        for (detail::ScanPath path : paths) {
          const TextEdit edit = detail::EditValueWith(path, file, section, key, value);
          ASSERT_EQ(std::tie(edit.start, edit.removed, edit.inserted),
                    std::tie(reference.start, reference.removed, reference.inserted))
              << "edit, " << detail::ScanPathName(path) << " [" << section << "] " << key
              << " in:\n" << file;
        }
      }
      // The same text fed a line at a time, as a file read in blocks is.
      ValueSearch search(section, key);
      // Pieces end just after each LF, so a CRLF stays whole, but a file with only CR ends is fed
      // in one piece. The loop stops once Feed returns true, so value() must already be final
      // then.
      for (std::size_t at = 0; at < file.size();) {
        const std::size_t feed = file.find('\n', at);
        const std::size_t next = feed == std::string::npos ? file.size() : feed + 1;
        if (search.Feed(std::string_view(file).substr(at, next - at))) break;
        at = next;
      }
      ASSERT_EQ(search.value(), expected) << "line by line [" << section << "] " << key
                                          << " in:\n" << file;
    }
  }
  // Of the 80000 queries, more than 10000 must find a value, so the agreement is not only over
  // misses.
  EXPECT_GT(found, 10000u);  // the corpus reaches the keys, not only the misses
}

}  // namespace
}  // namespace distance::ini

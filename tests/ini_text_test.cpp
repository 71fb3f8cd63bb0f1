// The profile file text: how values are found and how one key is changed
// while every other line stays byte for byte.
#include <gtest/gtest.h>

#include "store/ini_text.h"

namespace distance::ini {
namespace {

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

TEST(IniSetValue, ChangesOneLineAndKeepsTheRest) {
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

}  // namespace
}  // namespace distance::ini

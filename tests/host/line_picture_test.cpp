/*
 * Checks DrawLine, which turns a published line into a picture of three rows per band: names, a
 * ruler whose gaps carry their distances, and the positions in metres. The first test compares
 * whole pictures at fixed widths. The second checks properties over several lines and widths: each
 * row fits the width as DisplayWidth counts it, and each ruler mark has a position and the start
 * of a name in the same column. Bands are separated by a blank line.
 */
#include "host/console/line_picture.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/core/display_width.h"

namespace distline {
namespace {

TEST(LinePicture, DrawsPlacesToScaleWithinTheWidth) {
  const struct {
    const char* name;
    const char* line;
    int width;
    const char* picture;
  } rows[] = {
      {"melee group", "A-5m-[B/C]-2m-D", 40,
       "A                           [B/C]      D\n"
       "|------------5m-------------|----2m----|\n"
       "0                           5          7\n"},
      {"zero gaps beside a group", "A/B-3m-X/[T/U]/Y-1m-Z", 40,
       "A/B                          X/[T/U]/Y Z\n"
       "|-------------3m-------------|---1m----|\n"
       "0                            3         4\n"},
      {"double-width labels", "ゴブリン-3m-[太郎/花子]-10m-ドラゴン", 40,
       "ゴブリン [太郎/花子]            ドラゴン\n"
       "|---3m---|---------10m----------|\n"
       "0        3                      13\n"},
      {"near places spread to fit their names", "Archer-1m-Bard-100m-Cleric", 40,
       "Archer Bard                       Cleric\n"
       "|--1m--|-----------100m-----------|\n"
       "0      1                          101\n"},
      {"longest gap", "Alpha-2147483647m-Beta", 40,
       "Alpha                         Beta\n"
       "|---------2147483647m---------|\n"
       "0                             2147483647\n"},
      {"long line in bands", "A-1m-B-1m-C-1m-D-1m-E-1m-F-1m-G-1m-H-1m-I-1m-J-1m-K-1m-L-1m-M-1m-N", 40,
       "A    B    C    D    E    F    G    H\n"
       "|-1m-|-1m-|-1m-|-1m-|-1m-|-1m-|-1m-|\n"
       "0    1    2    3    4    5    6    7\n"
       "\n"
       "H    I    J    K    L    M    N\n"
       "|-1m-|-1m-|-1m-|-1m-|-1m-|-1m-|\n"
       "7    8    9    10   11   12   13\n"},
      {"narrow terminal drawn at the narrowest width", "A-5m-[B/C]-2m-D", 10,
       "A                    [B/C]   D\n"
       "|---------5m---------|--2m---|\n"
       "0                    5       7\n"},
      {"one place", "OnlyMe", 40, "OnlyMe\n|\n0\n"},
      {"empty line", "", 40, "(the line is empty)\n"},
  };
  // The "narrow terminal" row asks for 10 columns and gets a picture 30 wide, and the 1m gap after
  // Archer is drawn 7 columns wide so the name fits. In the long line, the second band starts
  // again at H, position 7.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DrawLine(row.line, row.width), row.picture);
  }
}

// Whatever the line, no row is wider than the terminal, and every band
// puts each name exactly above its mark.
TEST(LinePicture, EveryRowFitsAndNamesStandAboveTheirMarks) {
  const char* lines[] = {
      "Goblin1-5m-Goblin2-5m-Goblin3-5m-Goblin4-5m-Goblin5-5m-Goblin6-5m-Goblin7",
      "ドラゴン-1m-ゴブリン-1m-スケルトン-1m-オーク-1m-トロール-1m-コボルド",
      "Knight-5m-[Orc1/Orc2/Orc3/Orc4/Orc5/Orc6/Orc7/Orc8/Orc9/Orc10]-3m-Wizard",
      "A-2147483647m-B-2147483647m-C-1m-D",
  };
  for (const char* line : lines) {
    for (int width : {30, 45, 80, 132}) {
      SCOPED_TRACE(std::string(line) + " at " + std::to_string(width));
      std::istringstream picture(DrawLine(line, width));
      std::string names;
      std::string ruler;
      std::string positions;
      std::string blank;
      // Reads one band of three rows at a time; the loop stops once fewer than three rows remain.
      while (std::getline(picture, names) && std::getline(picture, ruler) &&
             std::getline(picture, positions)) {
        for (const auto& row : {names, ruler, positions}) {
          EXPECT_LE(DisplayWidth(row), width) << row;
        }
        // A mark's column is where a name starts: count columns up to it.
        std::size_t mark = 0;
        // Each '|' in the ruler is a mark, and its byte offset is also its column, since the ruler
        // is plain ASCII.
        while ((mark = ruler.find('|', mark)) != std::string::npos) {
          const int column = static_cast<int>(mark);
          // find_first_not_of returns the mark itself only when the positions row has a digit in
          // that column.
          EXPECT_EQ(positions.find_first_not_of(' ', mark), mark) << positions;
          int columns = 0;
          std::size_t byte = 0;
          // The names row can hold double-width characters, so its byte offset differs from the
          // column; walk it one character at a time and add up display widths.
          while (columns < column && byte < names.size()) {
            std::size_t length = 1;
            // UTF-8 continuation bytes have the top bits 10 (masked by 0xC0 they give 0x80), so
            // they join the lead byte into one character.
            while (byte + length < names.size() &&
                   (static_cast<unsigned char>(names[byte + length]) & 0xC0) == 0x80) {
              ++length;
            }
            columns += DisplayWidth(names.substr(byte, length));
            byte += length;
          }
          // A sum past the column means a double-width character straddles the mark.
          EXPECT_EQ(columns, column) << names;
          // A name must start at the mark, not a space.
          EXPECT_NE(names[byte], ' ') << names;
          ++mark;
        }
        // Skips the blank row between bands; after the last band the read fails and the loop ends.
        std::getline(picture, blank);
      }
    }
  }
}

}  // namespace
}  // namespace distline

// The battle map as a few lines of text for a chat channel: the picture
// the console draws (host/core/map_layout.h lays it out), made to fit one
// line of the chat, so that it reads as a picture and not as rows broken
// wherever the window ends:
//
//   Orc       [Bob/Ann]   Eve
//   |----5m---|----2m-----|
//   0         5           7
//
// The first row holds what stands at each place (a melee group in its
// brackets), the second the ruler with the gaps, the third the positions.
// When the whole line does not fit, the labels are cut first ("Al~"), as
// little as needed; when even the shortest labels do not fit, the places
// at the end are left out and the ruler ends in "..." to show it goes on.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/language.h"
#include "host/core/line_text_reader.h"
#include "host/core/map_layout.h"
#include "host/core/trigger_table.h"

namespace distline {

// What one row of the picture may take.
struct PictureRoom {
  int columns = 60;  // display columns (a kanji takes two)
  // Bytes of a row once encoded for the wire, and how they are counted:
  // CP932 gives a kanji two bytes, UTF-8 three. Without a counter the
  // UTF-8 bytes count.
  std::size_t bytes = std::numeric_limits<std::size_t>::max();
  std::function<std::size_t(std::string_view utf8)> encodedSize;
};

// Columns a chat picture takes unless the line leaves less: about what a
// chat window shows after the sender's name, so that rows do not wrap.
inline constexpr int kChatPictureColumns = 60;

// A label is never cut shorter than this ("Al~", "ゴ~").
inline constexpr int kShortestLabel = 3;

// What ends a ruler whose last places are left out.
inline constexpr std::string_view kCutMark = "...";

struct MapPicture {
  // Names, ruler, positions; none for an empty line or when not even the
  // first place fits the room.
  std::vector<std::string> rows;
  std::size_t places = 0;  // places on the line
  std::size_t shown = 0;   // places in the picture
};

// The picture of a published line text ("Orc-5m-[Bob/Ann]-2m-Eve") in one
// band that fits `room`. Rows are UTF-8, without trailing blanks.
MapPicture DrawMapLines(std::string_view lineText, const PictureRoom& room);

// What a map word answers in a chat: the picture's rows; for a channel
// without a map, the line that says so and how to start one; when not even
// the first place fits the room, the map as text, for the sender to cut.
// Under the picture, the turn order the channel shows (`order`, the
// topic's segment; "" for none), in one line in the channel's language.
// Example: MapAnswerLines("", room, triggers, English)
//          -> {"No map here: start one with !set,A-5m-B"}
//          MapAnswerLines("Orc-5m-Bob", room, triggers, English, "R2 Orc >Bob")
//          -> {"Orc  Bob", "|-5m-|", "0    5", "R2 Orc >Bob"} (rows shortened here)
std::vector<std::string> MapAnswerLines(std::string_view map, const PictureRoom& room,
                                        const TriggerTable& triggers, Language language,
                                        std::string_view order = {});

// The names row, the ruler and the positions row of one band of the
// layout in columns, without trailing blanks.
std::vector<std::string> DrawBandRows(const ColumnBand& band);

}  // namespace distline

// The text of the history file, channel-history.txt, beside distance.ini:
// what the host remembers of each channel (its last changes and the labels
// its players chose) so that it survives a restart.
//
//   # comment lines start with "#"; blank lines are skipped
//   distline-history<TAB>2
//   channel<TAB>#room
//   entry<TAB>1765767845<TAB>command<TAB>alice<TAB>!left,3,Bob<TAB>A-5m-B<TAB>A-2m-B
//   label<TAB>alice<TAB>Alice<TAB>~al@example.net
//
// The first line that is no comment names the format and its version; a
// reader refuses a version it does not know (1, without batches, and 2 are
// read). Each "channel" line starts a channel; the "entry" and "label"
// lines after it belong to it. At the end, batches may follow:
//   batch<TAB>bytes<TAB>checksum
// and exactly that many bytes of whole channels, each replacing what the
// text held of it until then (a "channel" line alone: the channel is gone).
// A batch that is cut short or does not match its checksum, and anything
// after it, is left out: a writer that stopped in an append leaves it.
//   entry: time (seconds since 1970-01-01T00:00:00Z), kind ("command",
//          "undo" or "topic"), nick, command (for "topic": the topic that
//          was set), the map before, the map after, and, when the change
//          concerned a turn order, the order before and the order after
//          (UTF-8, "R2 Orc >Bob Ann", "" for none), and the identity of
//          who made it (player_identity.h; the orders are written, empty,
//          before it)
//   label: the nick its player goes by ("" while away), the label, and the
//          player's identity; a label without one is the nick's
// Entries stand oldest first. Fields are separated by one tab. Nicks,
// commands, labels and channel names are UTF-8; the maps (the library's
// CP932 bytes) and the identities (the server's bytes) are written with
// every byte above 0x7F as \xHH, so the file as a whole reads as UTF-8.
// Escapes: \\ for a backslash, \t, \n, \r, and \xHH (two hex digits,
// either case) for any byte; the writer uses \xHH for the other control
// bytes too. Nothing else follows a backslash.
#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/core/channel_history.h"

namespace distline {

inline constexpr std::string_view kHistoryFormatName = "distline-history";
inline constexpr int kHistoryFormatVersion = 2;

// A history text that cannot be read; what() names the line and the fault.
class HistoryFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole book, as a file starts.
std::string WriteHistoryText(const HistoryBook& book);
// A batch for the end of the file: the `changed` channels as the book now
// holds them (a channel it no longer holds, as gone), behind a line with
// their bytes and checksum.
std::string WriteHistoryBatch(const HistoryBook& book,
                              const std::set<std::string, std::less<>>& changed);
// The checksum of a batch's bytes, as its line holds it: 16 hex digits.
std::string HistoryChecksum(std::string_view bytes);

// What a history file's text holds.
struct HistoryText {
  HistoryBook book;
  int version = 0;
  std::size_t snapshotBytes = 0;  // the bytes before the first batch
  bool tornTail = false;          // a last batch cut short was left out
};
HistoryText ReadHistoryFileText(std::string_view text);

// The book a history text holds. Throws HistoryFormatError for anything
// the writer would not have written: an unknown version or record, a
// missing or extra field, a bad escape, a field over its bound.
HistoryBook ReadHistoryText(std::string_view text);

// A field as the file holds it; `mapBytes` escapes every byte above 0x7F.
// Example: EscapeHistoryField("a\tb\\", false) -> "a\\tb\\\\"
std::string EscapeHistoryField(std::string_view field, bool mapBytes);
// The bytes of an escaped field; throws HistoryFormatError for a bad escape.
std::string UnescapeHistoryField(std::string_view field);

}  // namespace distline

/*
 * Writes and reads the history text. The text is a header, a version line, then "channel" lines,
 * each followed by its tab-separated "entry" and "label" records with escaped fields.
 * WriteHistoryBatch wraps the changed channels' records in a "batch" line that names the body's
 * byte count and checksum, so appends can follow the whole text. HistoryReader reads the lines
 * once and rebuilds a HistoryBook through Record and ChooseLabel, so the book's own bounds apply
 * to a file too. It reads each batch body recursively and reports where the whole text ends and
 * whether a bad batch ended the file. Format errors throw HistoryFormatError with a line number.
 */
#include "host/core/history_format.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace distline {
namespace {

constexpr std::string_view kChannelTag = "channel";
constexpr std::string_view kEntryTag = "entry";
constexpr std::string_view kLabelTag = "label";
constexpr std::string_view kBatchTag = "batch";
// The version a file is written in; 1, without batches, is read as well.
constexpr int kFirstVersionWithBatches = 2;

// Each header line starts with '#', which the reader skips, so the header needs no parsing.
constexpr std::string_view kHeader =
    "# distline: the last changes of each channel's map and the labels its\n"
    "# players chose. Written by the host; see docs/history-file.md.\n";

// Topic, and any value outside the three kinds, both name "topic". KindNamed inverts this by
// trying the three kinds in turn.
std::string_view KindName(HistoryEntry::Kind kind) {
  switch (kind) {
    case HistoryEntry::Kind::Command: return "command";
    case HistoryEntry::Kind::Undo: return "undo";
    case HistoryEntry::Kind::Topic: break;
  }
  return "topic";
}

std::optional<HistoryEntry::Kind> KindNamed(std::string_view name) {
  for (auto kind : {HistoryEntry::Kind::Command, HistoryEntry::Kind::Undo,
                    HistoryEntry::Kind::Topic}) {
    if (KindName(kind) == name) return kind;
  }
  return std::nullopt;
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// This always gives at least one field, so fields[0] is safe. An empty line yields one empty
// field, and "a\t" yields "a" and "", so a trailing tab counts as a field.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Appends `field` to `text` as the file holds it.
void AppendEscaped(std::string& text, std::string_view field, bool mapBytes) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::size_t plain = 0;  // the start of the bytes not yet appended
  // Runs of plain bytes are copied with one append each. Only these are escaped: the backslash,
  // control bytes (below 0x20 and 0x7F), and, with mapBytes, every byte above 0x7F as \xHH in
  // upper-case hex. Since tabs and newlines are escaped, a field can never split a record. Without
  // mapBytes, UTF-8 text passes unchanged. With it, byte 0xE3 becomes "\xE3".
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    const bool control = byte < 0x20 || byte == 0x7F;
    if (byte != '\\' && !control && !(mapBytes && byte > 0x7F)) continue;
    text.append(field, plain, i - plain);
    plain = i + 1;
    switch (byte) {
      case '\\': text += "\\\\"; break;
      case '\t': text += "\\t"; break;
      case '\n': text += "\\n"; break;
      case '\r': text += "\\r"; break;
      default:
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
  }
  // Appends the plain bytes after the last escaped one, or the whole field when nothing needed
  // escaping.
  text.append(field, plain);
}

// Appends a tab and the field.
void AppendField(std::string& text, std::string_view field, bool mapBytes = false) {
  text += '\t';
  AppendEscaped(text, field, mapBytes);
}

// The one writing of an entry's fields; HistoryReader::ReadEntry reads them.
void AppendEntry(std::string& text, const HistoryEntry& entry) {
  text += kEntryTag;
  text += '\t';
  text += std::to_string(entry.time);
  text += '\t';
  text += KindName(entry.kind);
  AppendField(text, entry.nick);
  AppendField(text, entry.command);
  AppendField(text, entry.before, true);
  AppendField(text, entry.after, true);
  // Field positions are fixed, so a set identity forces both order fields to be written, even
  // empty. An entry thus has 7 fields with the tag, 9 with orders, or 10 with an identity;
  // ReadEntry accepts exactly these counts.
  if (!entry.orderBefore.empty() || !entry.orderAfter.empty() || !entry.identity.empty()) {
    AppendField(text, entry.orderBefore);
    AppendField(text, entry.orderAfter);
  }
  // Bytes from the server, which need not be UTF-8.
  if (!entry.identity.empty()) AppendField(text, entry.identity, true);
  text += '\n';
}

// A channel's records; for a channel the book no longer holds (nullptr),
// its line alone, which in a batch says that it is gone.
void AppendChannel(std::string& text, std::string_view channel, const ChannelHistory* history) {
  text += kChannelTag;
  AppendField(text, channel);
  text += '\n';
  // A missing channel writes its line alone. In a batch, StartBatchChannel then forgets it.
  if (history == nullptr) return;
  for (const auto& entry : history->entries) AppendEntry(text, entry);
  for (const auto& chosen : history->labels) {
    text += kLabelTag;
    AppendField(text, chosen.nick);
    AppendField(text, chosen.label);
    if (!chosen.identity.empty()) AppendField(text, chosen.identity, true);
    text += '\n';
  }
}

// Reads the records of a history text one line at a time.
class HistoryReader {
 public:
  HistoryText Read(std::string_view text) {
    ReadLines(text);
    // An empty text, or one holding only comments and blank lines, throws here rather than reading
    // as an empty book.
    if (!versionSeen_) {
      throw HistoryFormatError("no \"" + std::string(kHistoryFormatName) + "\" line");
    }
    result_.book = std::move(book_);
    return std::move(result_);
  }

 private:
  // lineStart is the offset within the text being read. snapshotBytes is set only outside a batch,
  // so it always measures the outer file text.
  void ReadLines(std::string_view text) {
    const std::size_t whole = text.size();
    while (!text.empty()) {
      ++lineNumber_;
      const std::size_t lineStart = whole - text.size();
      const auto end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      // The writer ends every line, so a last line without its end is what
      // an append cut short leaves.
      if (end == std::string_view::npos && !inBatch_ && result_.version >= kFirstVersionWithBatches) {
        result_.tornTail = true;
        // If a batch came before the cut line, the whole text still ends where the first batch
        // began. Example: 500 bytes of whole text, then a cut "batch" line, gives snapshotBytes
        // 500.
        if (!result_.snapshotBytes) result_.snapshotBytes = lineStart;
        break;
      }
      // Lines ending in CRLF are read like LF lines.
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (line.empty() || line.starts_with('#')) continue;
      const auto fields = SplitTabs(line);
      // Batches do not nest. Inside a body, a "batch" line reaches ReadRecord and fails as an
      // unknown record.
      if (versionSeen_ && !inBatch_ && fields[0] == kBatchTag) {
        if (!result_.snapshotBytes) result_.snapshotBytes = lineStart;
        // ReadBatch consumes the body from text by reference. A bad batch stops reading, so
        // nothing after it counts.
        if (!ReadBatch(fields, text)) {
          result_.tornTail = true;
          break;
        }
        continue;
      }
      // Outside a batch, a channel line goes to ReadRecord instead, which refuses a channel named
      // twice.
      if (inBatch_ && fields[0] == kChannelTag) {
        StartBatchChannel(fields);
        continue;
      }
      ReadRecord(fields);
    }
    // With no batch and no cut tail, the whole text is the snapshot. A nested call leaves this to
    // the outer one.
    if (!inBatch_ && !result_.snapshotBytes) result_.snapshotBytes = whole;
  }

  // A lineNumber_ of 0 means no line has been read yet, so the message carries no line prefix.
  [[noreturn]] void Fail(const std::string& problem) const {
    throw HistoryFormatError(lineNumber_ == 0 ? problem
                                              : "line " + std::to_string(lineNumber_) + ": " +
                                                    problem);
  }

  // count includes the tag, while the message counts only the fields after it. Example: a
  // "channel" line with three fields reports that it needs 1, not 2.
  void Expect(const std::vector<std::string_view>& fields, std::size_t count) const {
    if (fields.size() != count) {
      Fail("\"" + std::string(fields[0]) + "\" needs " + std::to_string(count - 1) +
           " fields, not " + std::to_string(fields.size() - 1));
    }
  }

  // The catch always leaves through Fail, which is [[noreturn]], so no return is needed after it.
  // This adds the line number to an escape error.
  std::string Field(std::string_view field) const {
    try {
      return UnescapeHistoryField(field);
    } catch (const HistoryFormatError& error) {
      Fail(error.what());
    }
  }

  // The first record of any kind must be the version line.
  void ReadRecord(const std::vector<std::string_view>& fields) {
    const std::string_view tag = fields[0];
    if (!versionSeen_) return ReadVersion(fields);
    if (tag == kChannelTag) {
      Expect(fields, 2);
      channel_ = Field(fields[1]);
      if (channel_->empty()) Fail("a channel without a name");
      if (!seen_.insert(*channel_).second) Fail("channel " + *channel_ + " appears twice");
      return;
    }
    if (tag != kEntryTag && tag != kLabelTag) Fail("unknown record \"" + std::string(tag) + "\"");
    if (!channel_) Fail("\"" + std::string(tag) + "\" before any \"channel\" line");
    if (tag == kEntryTag) return ReadEntry(fields);
    // The identity came later: a label without it is the nick's.
    if (fields.size() != 4) Expect(fields, 3);
    const std::string nick = Field(fields[1]);
    const std::string identity = fields.size() == 4 ? Field(fields[3]) : "";
    if (identity.empty() && nick.empty()) Fail("a label of nobody");
    // The label goes through the book's own ChooseLabel with an exact-equality comparison. A
    // refusal fails the file instead of silently dropping the label.
    if (const auto refusal = book_.ChooseLabel(*channel_, {nick, identity}, Field(fields[2]),
                                               [](std::string_view a, std::string_view b) {
                                                 return a == b;
                                               })) {
      Fail("a label the host would not keep");
    }
  }

  // from_chars must consume the whole field and accepts no '+' sign. "2x", "0" and anything above
  // kHistoryFormatVersion fail; "02" reads as 2.
  void ReadVersion(const std::vector<std::string_view>& fields) {
    if (fields[0] != kHistoryFormatName || fields.size() != 2) {
      Fail("not a distline history file (no \"" + std::string(kHistoryFormatName) + "\" line)");
    }
    const std::string_view version = fields[1];
    int number = 0;
    const auto [end, error] =
        std::from_chars(version.data(), version.data() + version.size(), number);
    if (error != std::errc() || end != version.data() + version.size() || number < 1 ||
        number > kHistoryFormatVersion) {
      Fail("format version " + std::string(version) + " is not known (this distline reads 1 to " +
           std::to_string(kHistoryFormatVersion) + ")");
    }
    result_.version = number;
    versionSeen_ = true;
  }

  // A batch: its header line, then exactly the bytes it names, holding
  // whole channels that replace what the book holds of them. Returns false
  // for a batch cut short or changed since it was written (its checksum),
  // which a writer that stopped in the middle of an append leaves at the
  // end of the file: the batches before it stand, nothing after is read.
  bool ReadBatch(const std::vector<std::string_view>& fields, std::string_view& text) {
    // In a version-1 file a batch is a format error, not a cut tail.
    if (result_.version < kFirstVersionWithBatches) Fail("a batch in a version 1 file");
    // A malformed header, a size beyond the remaining text, or a checksum mismatch all return
    // false. The file is then kept up to this point instead of failing.
    if (fields.size() != 3) return false;
    std::size_t bytes = 0;
    const std::string_view size = fields[1];
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), bytes);
    if (size.empty() || error != std::errc() || end != size.data() + size.size()) return false;
    // Example: a header naming 40 bytes with only 25 left is read as cut short.
    if (bytes > text.size()) return false;
    const std::string_view body = text.substr(0, bytes);
    if (HistoryChecksum(body) != fields[2]) return false;
    text.remove_prefix(bytes);
    // Body lines are numbered on from the header, so errors name file lines. Afterwards the count
    // is reset from the body's newlines.
    const std::size_t lineNumber = lineNumber_;
    inBatch_ = true;
    // Resetting channel_ here stops an entry at the top of a body from landing in the outer
    // channel. The second reset makes records after the batch need a new channel line.
    channel_.reset();
    ReadLines(body);
    inBatch_ = false;
    channel_.reset();
    lineNumber_ = lineNumber + static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n'));
    return true;
  }

  // A channel in a batch replaces the channel's history: without records
  // after it, the channel is gone from the book.
  void StartBatchChannel(const std::vector<std::string_view>& fields) {
    Expect(fields, 2);
    channel_ = Field(fields[1]);
    if (channel_->empty()) Fail("a channel without a name");
    // The channel is forgotten before its records are read, so the batch replaces its history
    // instead of adding to it. A channel line with no records leaves the channel gone.
    book_.Forget(*channel_);
  }

  // The one reading of an entry's fields; AppendEntry writes them.
  void ReadEntry(const std::vector<std::string_view>& fields) {
    // The turn orders came later, and the identity after them: an entry
    // without them has none.
    if (fields.size() != 9 && fields.size() != 10) Expect(fields, 7);
    HistoryEntry entry;
    const std::string_view time = fields[1];
    // The time must be a whole integer with nothing after it. The empty check rejects a missing
    // time explicitly.
    const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), entry.time);
    if (time.empty() || error != std::errc() || end != time.data() + time.size()) {
      Fail("\"" + std::string(time) + "\" is no time in seconds");
    }
    const auto kind = KindNamed(fields[2]);
    if (!kind) Fail("unknown kind of entry \"" + std::string(fields[2]) + "\"");
    entry.kind = *kind;
    entry.nick = Field(fields[3]);
    entry.command = Field(fields[4]);
    entry.before = Field(fields[5]);
    entry.after = Field(fields[6]);
    if (fields.size() >= 9) {
      entry.orderBefore = Field(fields[7]);
      entry.orderAfter = Field(fields[8]);
    }
    if (fields.size() == 10) entry.identity = Field(fields[9]);
    // A result from Record that tests true is taken as a refusal and fails the file.
    if (entry.command.size() > kMaxHistoryCommandBytes) Fail("a command over its bound");
    if (book_.Record(*channel_, std::move(entry))) Fail("an entry the host would not keep");
  }

  HistoryBook book_;
  HistoryText result_;
  std::size_t lineNumber_ = 0;
  bool versionSeen_ = false;
  bool inBatch_ = false;
  std::optional<std::string> channel_;
  std::set<std::string> seen_;
};

}  // namespace

std::string EscapeHistoryField(std::string_view field, bool mapBytes) {
  std::string escaped;
  escaped.reserve(field.size());
  AppendEscaped(escaped, field, mapBytes);
  return escaped;
}

// This inverts AppendEscaped and also accepts lower-case hex digits. Example: a\x41b reads as
// "aAb"; a trailing backslash, "\x4" at the end, or "\q" throws.
std::string UnescapeHistoryField(std::string_view field) {
  std::string bytes;
  bytes.reserve(field.size());
  for (;;) {
    const std::size_t backslash = field.find('\\');
    bytes.append(field.substr(0, backslash));
    if (backslash == std::string_view::npos) return bytes;
    field.remove_prefix(backslash + 1);
    if (field.empty()) throw HistoryFormatError("a backslash at the end of a field");
    const char escape = field.front();
    field.remove_prefix(1);
    switch (escape) {
      case '\\': bytes += '\\'; break;
      case 't': bytes += '\t'; break;
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 'x': {
        // Both digits must be present before either is used, so the indexing never runs past the
        // field.
        const auto high = field.size() >= 2 ? HexDigit(field[0]) : std::nullopt;
        const auto low = field.size() >= 2 ? HexDigit(field[1]) : std::nullopt;
        if (!high || !low) throw HistoryFormatError("\\x needs two hex digits");
        bytes += static_cast<char>(*high * 16 + *low);
        field.remove_prefix(2);
        break;
      }
      default:
        throw HistoryFormatError("unknown escape \\" + std::string(1, escape));
    }
  }
}

// Cost() only sizes the reserve. The version line follows the header, and each channel follows in
// the book's order.
std::string WriteHistoryText(const HistoryBook& book) {
  std::string text(kHeader);
  text.reserve(book.Cost() + kHeader.size());
  text += kHistoryFormatName;
  text += '\t' + std::to_string(kHistoryFormatVersion) + '\n';
  for (const auto& [channel, history] : book.channels()) AppendChannel(text, channel, &history);
  return text;
}

// The batch header is the tag, the body size in bytes, and the checksum of the body alone. The
// channels follow the set's order; one the book lacks is written bare, marking it gone.
std::string WriteHistoryBatch(const HistoryBook& book, const std::set<std::string, std::less<>>& changed) {
  std::string body;
  for (const auto& channel : changed) AppendChannel(body, channel, book.Find(channel));
  std::string text(kBatchTag);
  text += '\t';
  text += std::to_string(body.size());
  text += '\t';
  text += HistoryChecksum(body);
  text += '\n';
  text += body;
  return text;
}

std::string HistoryChecksum(std::string_view bytes) {
  // FNV-1a, 64 bits: enough to tell a batch cut short or overwritten by
  // chance from the one written, which is all it is asked.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3ULL;
  }
  char digits[16];
  constexpr std::string_view kHex = "0123456789abcdef";
  // The digits are filled from the right, four bits each, so the result is always 16 zero-padded
  // lower-case digits. The reader compares them as a string, so upper case would not match.
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = kHex[hash & 0x0F];
  return std::string(digits, sizeof digits);
}

// Only the book is kept; the version, cut-tail flag and snapshot size are dropped.
HistoryBook ReadHistoryText(std::string_view text) { return HistoryReader().Read(text).book; }

HistoryText ReadHistoryFileText(std::string_view text) { return HistoryReader().Read(text); }

}  // namespace distline

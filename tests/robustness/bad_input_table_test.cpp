// One table of hostile inputs, walked through every export.
//
// A row names a hostile input, the line stored for #ch before it, and a
// sequence of calls with the reply each must give. "Feed back" calls Save
// with the topic of the last TOPIC reply, as the host does after the
// server's topic change, so that a row can check what the next command
// reads. After every call the reply must have stayed inside its buffer and
// ended with a NUL, and a command must not have written the store; after
// every row the store must still read cleanly (one section, and the line
// of #keep as it was).
//
// What the rows expect:
// - fewer than three words, null pointers: an empty reply, no store touched;
//   Save with a channel but no topic removes the channel's line;
// - replies that do not fit 4095 bytes: the empty reply, never a cut one;
// - runs of spaces separate words like one space;
// - a label with "-" or "/", or "[" or "]" where a character starts, is not
//   added; every other label reads back as itself after the topic loop,
//   except that the store's format trims white space at the end of a line
//   and refuses lines with CR or LF; a line enclosed in quotation marks
//   keeps them;
// - a topic line too long to be read back whole (over 4095 bytes) leaves
//   the stored line as it was;
// - a channel with CR, LF or "=", beginning with "[" or ";", or beginning or
//   ending with white space is never stored (it would change the file's
//   structure or reach another channel's line);
// - numbers of twenty digits read as the nearest 32-bit bound, and sums
//   saturate; a Move or Add that would put a label more than 2147483647 m
//   from another leaves the line unchanged (its text could not be read back);
// - invalid Shift-JIS (lead bytes without a trail byte) is bytes like any
//   other: no label is split, renamed or lost.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "exports_fixture.h"
#include "store/line_store.h"
#include "robustness_support.h"

namespace distance {
namespace {

const std::string kDistance = "\x8B\x97\x97\xA3:";  // 距離:
const std::string kRange = "\x94\xCD\x88\xCD:";     // 範囲:
const std::string kLeft = "#\x8D\xB6";              // #左
const std::string kKeepLine = "K-1m-L";

struct Call {
  enum class Kind { kCommand, kSave, kFeedBack } kind = Kind::kCommand;
  DistanceCommandFunction command = nullptr;
  std::optional<std::string> text;   // nullopt: a null pointer
  std::optional<std::string> reply;  // nullopt: not checked (a later call decides)
  bool withoutReplyBuffer = false;
};

Call Command(DistanceCommandFunction command, std::string text, std::string reply) {
  return {Call::Kind::kCommand, command, std::move(text), std::move(reply)};
}
Call Unchecked(DistanceCommandFunction command, std::string text) {
  return {Call::Kind::kCommand, command, std::move(text), std::nullopt};
}
Call WithNullText(DistanceCommandFunction command) {
  return {Call::Kind::kCommand, command, std::nullopt, ""};
}
Call WithNullReplyBuffer(DistanceCommandFunction command, std::string text) {
  return {Call::Kind::kCommand, command, std::move(text), std::nullopt, true};
}
Call SaveText(std::optional<std::string> text) {
  return {Call::Kind::kSave, nullptr, std::move(text), std::nullopt};
}
Call FeedBack() { return {Call::Kind::kFeedBack, nullptr, std::nullopt, std::nullopt}; }

struct Row {
  std::string kind;    // the hostile input, as the report lists it
  std::string detail;  // which one of its kind
  std::string stored;  // the line of #ch before the calls ("": none)
  std::vector<Call> calls;
  std::vector<std::pair<std::string, std::string>> storedAfter;  // channel, LoadLine
};

const DistanceCommandFunction kCommands[] = {Set, Move, Add, Delete, Dist, Range, Melee, Release};

std::string Topic(const std::string& channel, const std::string& line) {
  return "TOPIC " + channel + " " + line;
}
std::string Notice(const std::string& channel, const std::string& text) {
  return "NOTICE " + channel + " " + text;
}

// Every command export on `text`, each with the empty reply, then Save.
std::vector<Call> EveryExportIgnores(const std::optional<std::string>& text) {
  std::vector<Call> calls;
  for (auto command : kCommands) {
    calls.push_back(text ? Command(command, *text, "") : WithNullText(command));
  }
  calls.push_back(SaveText(text));
  return calls;
}

std::vector<Row> FewerThanThreeWordsRows() {
  const struct {
    std::string text;
    bool removesTheLine;  // Save with the channel #ch and no topic
  } texts[] = {
      {"", false},
      {"   ", false},
      {"nick", false},
      {"nick #ch", true},
      {"  nick   #ch   ", true},
      {"nick\t#ch x", false},  // a tab separates nothing: two words, the channel x
  };
  std::vector<Row> rows;
  for (const auto& [text, removes] : texts) {
    rows.push_back({"fewer than three words",
                    "[" + text + "]",
                    "A-5m-B",
                    EveryExportIgnores(text),
                    {{"#ch", removes ? "" : "A-5m-B"}}});
  }
  return rows;
}

std::vector<Row> NullPointerRows() {
  std::vector<Call> nullBuffers;
  for (auto command : kCommands) nullBuffers.push_back(WithNullReplyBuffer(command, "n #ch x,5,A"));
  return {
      {"null pointers",
       "null command text",
       "A-5m-B",
       EveryExportIgnores(std::nullopt),
       {{"#ch", "A-5m-B"}}},
      {"null pointers", "null reply buffer", "A-5m-B", nullBuffers, {{"#ch", "A-5m-B"}}},
  };
}

std::vector<Row> HugeTextRows() {
  const std::string mega(1 << 20, 'A');
  const std::string line = "A-5m-B";
  std::vector<Call> oneMegabyteChannel;
  for (auto command : kCommands) {
    oneMegabyteChannel.push_back(Command(command, "n #" + mega + " x,A,B", ""));
  }
  oneMegabyteChannel.push_back(SaveText("gm #" + mega + " A-1m-B"));
  return {
      {"1 MB command text",
       "a line of 1 MB for Set",
       line,
       {Command(Set, "n #ch x," + mega, ""),
        Command(Set, "n #ch x," + std::string(1 << 20, '/'), ""),
        Command(Set, "n #ch x," + std::string(1 << 20, '-'), Topic("#ch", "")),
        Command(Set, "n #ch x,A-1m-B " + mega, Topic("#ch", "A-1m-B"))},
       {{"#ch", line}}},
      {"1 MB command text",
       "a label of 1 MB",
       line,
       {Command(Move, "n #ch go,5," + mega, Topic("#ch", line)),
        Command(Add, "n #ch x,5," + mega, ""),  // the reply would not fit
        Command(Delete, "n #ch x," + mega, Topic("#ch", line)),
        Command(Dist, "n #ch x,A," + mega, Notice("#ch", kDistance + "0m")),
        Command(Range, "n #ch x,5," + mega, Notice("#ch", kRange)),
        Command(Melee, "n #ch m,B," + mega, Topic("#ch", line)),
        Command(Melee, "n #ch m," + mega + ",A", Topic("#ch", line)),
        Command(Release, "n #ch r," + mega, Topic("#ch", line))},
       {{"#ch", line}}},
      {"1 MB command text",
       "a nick of 1 MB",
       line,
       {Command(Add, mega + " #ch x,5", Topic("#ch", "A-5m-B/AA"))},
       {{"#ch", line}}},
      {"1 MB command text",
       "a channel of 1 MB",
       line,
       oneMegabyteChannel,
       {{"#ch", line}, {"#" + mega, "A-1m-B"}}},
      {"1 MB command text",
       "a topic of 1 MB",
       line,
       {SaveText("gm #ch A-1m-" + mega),
        Command(Dist, "n #ch x,A,B", Notice("#ch", kDistance + "5m"))},
       {{"#ch", line}}},
      {"1 MB command text",
       "1 MB of spaces",
       line,
       EveryExportIgnores(std::string(1 << 20, ' ')),
       {{"#ch", line}}},
  };
}

std::vector<Row> RunsOfSpacesRows() {
  auto spaced = [](const std::string& argument) { return "   n    #ch     " + argument + "    "; };
  return {{"runs of spaces",
           "around and between the words",
           "A-5m-B",
           {Command(Set, spaced("x,A-1m-B"), Topic("#ch", "A-1m-B")),
            Command(Move, spaced("go,5,A"), Topic("#ch", "A/B")),
            Command(Add, spaced("x,7,C"), Topic("#ch", "A-5m-B-2m-C")),
            Command(Delete, spaced("x,A"), Topic("#ch", "B")),
            Command(Dist, spaced("x,A,B"), Notice("#ch", kDistance + "5m")),
            Command(Range, spaced("x,5,A"), Notice("#ch", kRange + "A,B")),
            Command(Melee, spaced("m,A,B"), Topic("#ch", "[A/B]")),
            Command(Release, spaced("r,A"), Topic("#ch", "A-5m-B")),
            SaveText("  gm   #ch    C-1m-D   ")},
           {{"#ch", "C-1m-D"}}}};
}

bool IsWhiteSpace(unsigned char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

std::string Hex(unsigned char byte) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[byte >> 4] + digits[byte & 15];
}

// Add of a label holding `byte`, the topic loop, then the commands that
// look the label up again.
Row LabelByteRow(unsigned char byte, bool atTheEnd) {
  const std::string raw =
      atTheEnd ? std::string("L") + char(byte) : std::string("L") + char(byte) + "x";
  // The host's text ends at a NUL, and a space ends the word.
  const std::string label = raw.substr(0, raw.find_first_of(std::string(" \0", 2)));
  const bool refused = byte == '-' || byte == '/' || byte == '[' || byte == ']';
  const bool notStored = byte == '\r' || byte == '\n';
  const bool trimmed = atTheEnd && IsWhiteSpace(byte) && !notStored && label == raw;
  const std::string added = refused ? "A-5m-B" : "A-5m-B-2m-" + label;
  const std::string readLabel = trimmed ? "L" : label;
  const bool onTheLine = !refused && !notStored;

  std::vector<Call> calls = {
      // A reply that carries CR or LF is not pinned down here.
      notStored ? Unchecked(Add, "n #ch x,7," + raw)
                : Command(Add, "n #ch x,7," + raw, Topic("#ch", added)),
      FeedBack(),
      Command(Range, "n #ch x,2147483647,A",
              Notice("#ch", kRange + (onTheLine ? "A,B," + readLabel : "A,B"))),
      Command(Dist, "n #ch x,A," + label,
              Notice("#ch", kDistance + (onTheLine && !trimmed ? "7m" : "0m"))),
      Command(Delete, "n #ch x," + label,
              Topic("#ch", onTheLine && !trimmed ? "A-5m-B"
                           : onTheLine           ? "A-5m-B-2m-L"
                                                 : "A-5m-B")),
  };
  return {"bytes 0x00-0xFF in labels",
          Hex(byte) + (atTheEnd ? " at the end" : " inside"),
          "A-5m-B",
          calls,
          {{"#ch", onTheLine ? "A-5m-B-2m-" + readLabel : "A-5m-B"}}};
}

// Set, Save and Dist with a channel holding `byte`; the line of #c, which
// the hostile channel might reach, must stay as it was.
Row ChannelByteRow(unsigned char byte, bool atTheEnd) {
  const std::string raw = atTheEnd ? std::string("#c") + char(byte) : char(byte) + std::string("c");
  const std::string kind = "bytes 0x00-0xFF in channels";
  const std::string detail = Hex(byte) + (atTheEnd ? " at the end" : " at the start");
  if (byte == 0) {
    // The text ends inside the channel word: Save sees #c without a topic
    // (which removes its line), or no channel at all.
    return {kind,
            detail,
            "A-5m-B",
            {Command(Set, "n " + raw + " x,A-0m-B", ""), SaveText("gm " + raw + " A-1m-B")},
            {{"#c", atTheEnd ? "" : "C-3m-D"}, {"#ch", "A-5m-B"}}};
  }
  std::string channel = raw;  // a space only ends the word
  channel.erase(std::remove(channel.begin(), channel.end(), ' '), channel.end());
  const bool storable = channel.find_first_of("\r\n=") == std::string::npos &&
                        channel.front() != '[' && channel.front() != ';' &&
                        !IsWhiteSpace(channel.front()) && !IsWhiteSpace(channel.back());
  return {
      kind,
      detail,
      "A-5m-B",
      {Command(Set, "n " + raw + " x,A-0m-B", Topic(channel, "A/B")),
       SaveText("gm " + raw + " A-1m-B"),
       Command(Dist, "n " + raw + " x,A,B", Notice(channel, kDistance + (storable ? "1m" : "0m")))},
      {{"#c", channel == "#c" ? "A-1m-B" : "C-3m-D"},
       {"#ch", channel == "#ch" || channel == "#cH" ? "A-1m-B" : "A-5m-B"},  // names ignore case
       {channel, storable ? "A-1m-B" : ""}}};
}

std::vector<Row> ByteRows() {
  std::vector<Row> rows;
  for (int byte = 0; byte < 256; ++byte) {
    for (bool atTheEnd : {true, false}) {
      rows.push_back(LabelByteRow(static_cast<unsigned char>(byte), atTheEnd));
      rows.push_back(ChannelByteRow(static_cast<unsigned char>(byte), atTheEnd));
    }
  }
  return rows;
}

std::vector<Row> TwentyDigitRows() {
  const std::string big = "99999999999999999999", small = "-99999999999999999999";
  return {
      {"numbers of twenty digits",
       "distances and positions",
       "A-5m-B",
       {Command(Move, "n #ch go," + big + ",A", Topic("#ch", "B-2147483642m-A")),
        Command(Move, "n #ch go," + small + ",B", Topic("#ch", "B-2147483643m-A")),
        Command(Move, "n #ch " + kLeft + "," + big + ",B", Topic("#ch", "B-2147483642m-A")),
        Command(Move, "n #ch " + kLeft + "," + small + ",A", Topic("#ch", "B-2147483642m-A")),
        Command(Add, "n #ch x," + big + ",C", Topic("#ch", "A-5m-B-2147483642m-C")),
        // At -2147483648, C would stand more than 2147483647 m from B: the
        // line could not be read back, so it stays as it was.
        Command(Add, "n #ch x," + small + ",C", Topic("#ch", "A-5m-B")),
        Command(Range, "n #ch x," + big + ",A", Notice("#ch", kRange + "A,B")),
        Command(Range, "n #ch x," + small + ",A", Notice("#ch", kRange)),
        Command(Dist, "n #ch x,A," + big, Notice("#ch", kDistance + "0m")),
        Command(Set, "n #ch x,A-" + big + "m-B-" + big + "m-C", Topic("#ch", "A-2147483647m-B/C"))},
       {{"#ch", "A-5m-B"}}},
      {"numbers of twenty digits",
       "a stored line at the 32-bit bounds",
       "A-" + big + "m-B-" + big + "m-C",
       {Command(Dist, "n #ch x,A,C", Notice("#ch", kDistance + "2147483647m")),
        Command(Move, "n #ch go," + big + ",A", Topic("#ch", "A/B/C")),
        Command(Range, "n #ch x,0,C", Notice("#ch", kRange + "B,C"))},
       {{"#ch", "A-" + big + "m-B-" + big + "m-C"}}},
  };
}

// A label of two bytes written in UTF-8 or cut short: its last byte is a
// Shift-JIS lead byte with no trail byte.
std::vector<Row> InvalidShiftJisRows() {
  const std::string utf8A = "\xE3\x81\x82";  // あ in UTF-8: E3 81 pairs, 82 stands alone
  return {
      {"invalid CP932",
       "a nick that is a lone lead byte",
       "A-5m-B",
       {Command(Add, "\x81 #ch x,7", Topic("#ch", "A-5m-B-2m-\x81")), FeedBack(),
        Command(Dist, "n #ch x,A,\x81", Notice("#ch", kDistance + "7m"))},
       {{"#ch", "A-5m-B-2m-\x81"}}},
      {"invalid CP932",
       "a nick whose second byte starts a character",
       "A-5m-B",
       {Command(Add, "a\x81\x62 #ch x,7", Topic("#ch", "A-5m-B-2m-a"))},
       {{"#ch", "A-5m-B"}}},
      {"invalid CP932",
       "a nick of a lone lead byte and a separator",
       "A-5m-B",
       {Command(Add, "\x81-x #ch x,7", Topic("#ch", "A-5m-B"))},
       {{"#ch", "A-5m-B"}}},
      {"invalid CP932",
       "bytes that are neither lead nor trail",
       "A-5m-B",
       {Command(Add, "\xFD\xFE\xFF #ch x,7", Topic("#ch", "A-5m-B-2m-\xFD\xFE")), FeedBack(),
        Command(Add, "n #ch x,9,\x81\x7F", Topic("#ch", "A-5m-B-2m-\xFD\xFE-2m-\x81\x7F")),
        FeedBack(),
        Command(Range, "n #ch x,2147483647,A", Notice("#ch", kRange + "A,B,\xFD\xFE,\x81\x7F"))},
       {{"#ch", "A-5m-B-2m-\xFD\xFE-2m-\x81\x7F"}}},
      {"invalid CP932",
       "a group whose last member ends in a lone lead byte (Melee from behind)",
       "P-1m-T-5m-A\x82",
       {Unchecked(Melee, "n #ch m,T,A\x82"), FeedBack(),
        Command(Range, "n #ch x,2147483647,T", Notice("#ch", kRange + "P,T,A\x82"))},
       {}},
      {"invalid CP932",
       "a group whose last member ends in a lone lead byte (Melee from before)",
       "P-1m-A-5m-T\x82",
       {Unchecked(Melee, "n #ch m,T\x82,A"), FeedBack(),
        Command(Range, "n #ch x,2147483647,A", Notice("#ch", kRange + "P,A,T\x82"))},
       {}},
      {"invalid CP932",
       "a group whose last member ends in a lone lead byte (Delete behind it)",
       "P-1m-[T/A\x82/Z]",
       {Unchecked(Delete, "n #ch x,Z"), FeedBack(),
        Command(Range, "n #ch x,2147483647,T", Notice("#ch", kRange + "P,T,A\x82"))},
       {}},
      {"invalid CP932",
       "a UTF-8 label joins a group",
       "P-1m-T-5m-" + utf8A,
       {Unchecked(Melee, "n #ch m,T," + utf8A), FeedBack(),
        Command(Range, "n #ch x,2147483647,T", Notice("#ch", kRange + "P,T," + utf8A))},
       {}},
  };
}

// The store's format reads a value enclosed in quotation marks without
// them, as the Windows profile functions do; Save writes such a line inside
// one more pair, so its labels keep their quotation marks through the topic
// loop.
std::vector<Row> QuotedLineRows() {
  std::vector<Row> rows;
  for (const std::string quote : {"\"", "'"}) {
    rows.push_back(
        {"quotation marks around a line",
         quote,
         "A-5m-B",
         {Command(Set, "n #ch x," + quote + "A-5m-B" + quote,
                  Topic("#ch", quote + "A-5m-B" + quote)),
          FeedBack(),
          Command(Range, "n #ch x,2147483647," + quote + "A",
                  Notice("#ch", kRange + quote + "A," + "B" + quote))},
         {{"#ch", quote + "A-5m-B" + quote}}});
  }
  return rows;
}

std::vector<Row> HostileInputTable() {
  std::vector<Row> rows;
  for (auto part : {FewerThanThreeWordsRows, NullPointerRows, HugeTextRows, RunsOfSpacesRows,
                    ByteRows, TwentyDigitRows, InvalidShiftJisRows, QuotedLineRows}) {
    for (Row& row : part()) rows.push_back(std::move(row));
  }
  return rows;
}

class HostileInputs : public testing::StoreTest {
 protected:
  void PrepareStore(const std::string& stored) {
    std::string content = "[Distance]\r\n#keep=" + kKeepLine + "\r\n#c=C-3m-D\r\n";
    if (!stored.empty()) content += "#ch=" + stored + "\r\n";
    testing::WriteFile(IniFile(), content);
  }

  // Runs one call; returns its reply ("" for Save).
  std::string RunCall(const Call& call, const std::string& lastReply) {
    if (call.kind == Call::Kind::kFeedBack) {
      if (lastReply.rfind("TOPIC ", 0) == 0) testing::CallSave("gm " + lastReply.substr(6));
      return {};
    }
    if (call.kind == Call::Kind::kSave) {
      if (call.text) {
        testing::CallSave(*call.text);
      } else {
        Save(nullptr);
      }
      return {};
    }
    const std::string before = testing::ReadFile(IniFile());
    std::string reply;
    if (call.withoutReplyBuffer) {
      std::vector<char> text(call.text->begin(), call.text->end());
      text.push_back('\0');
      call.command(text.data(), nullptr);
    } else if (!call.text) {
      std::vector<char> buffer(DISTANCE_REPLY_SIZE, 'x');
      call.command(nullptr, buffer.data());
      reply.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    } else {
      reply = testing::CallExport(call.command, *call.text);  // checks the buffer's bounds
    }
    if (call.reply) {
      EXPECT_EQ(reply, *call.reply);
    }
    EXPECT_EQ(testing::ReadFile(IniFile()), before) << "a command wrote the store";
    return reply;
  }

  void ExpectStoreReadsCleanly() {
    EXPECT_EQ(LoadLine("#keep"), kKeepLine);
    int sections = 0;
    for (const std::string& line : testing::SplitFileLines(testing::ReadFile(IniFile())).lines) {
      const auto start = line.find_first_not_of(" \t\v\f\r");
      if (start != std::string::npos && line[start] == '[') ++sections;
    }
    EXPECT_EQ(sections, 1) << testing::ReadFile(IniFile());
  }
};

TEST_F(HostileInputs, EveryExportHandlesThemAsDecided) {
  std::map<std::string, int> rowsOfKind;
  for (const Row& row : HostileInputTable()) {
    SCOPED_TRACE(row.kind + ": " + row.detail);
    PrepareStore(row.stored);
    std::string lastReply;
    for (const Call& call : row.calls) {
      std::string reply = RunCall(call, lastReply);
      if (call.kind == Call::Kind::kCommand) lastReply = std::move(reply);
    }
    for (const auto& [channel, line] : row.storedAfter) {
      EXPECT_EQ(LoadLine(channel), line) << "the line of " << channel.substr(0, 40);
    }
    ExpectStoreReadsCleanly();
    ++rowsOfKind[row.kind];
  }
  for (const auto& [kind, rows] : rowsOfKind) {
    testing::RecordText("hostile_inputs.txt", kind + "\t" + std::to_string(rows));
  }
}

}  // namespace
}  // namespace distance

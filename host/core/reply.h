// The reply line a command export writes, read once for every front end:
//
//   TOPIC #room A-5m-[B/C]-2m-D      the channel's new line
//   NOTICE #room 距離:15m            an answer for the channel
//   (empty)                          the result would not fit the buffer
//
// The words are separated by single spaces. No byte of a CP932 character
// but a single-byte space is 0x20, so the same split reads the line in
// CP932 and in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace distline {

enum class ReplyKind {
  Nothing,  // an empty reply
  Topic,    // TOPIC: the text is the channel's new line
  Notice,   // NOTICE: the text is said in the channel
  Unknown,  // a verb no host knows
};

// The three parts of a reply line.
// Example: SplitReply("TOPIC #room A-5m-B") -> {"TOPIC", "#room", "A-5m-B"}
//          SplitReply("TOPIC #room")        -> {"TOPIC", "#room", ""}
struct ReplyParts {
  std::string_view verb;
  std::string_view channel;
  std::string_view text;
};
ReplyParts SplitReply(std::string_view line);

// What the verb of a reply line says.
ReplyKind KindOf(std::string_view line);

// One reply, in the library's bytes and in UTF-8.
struct Reply {
  ReplyKind kind = ReplyKind::Nothing;
  std::string cp932;  // the whole line, as the library wrote it
  std::string utf8;   // the same line in UTF-8; a byte that is no CP932
                      // character reads "?"
  std::string problem;  // why utf8 needed a "?"; empty when it did not

  std::string_view TextCp932() const { return SplitReply(cp932).text; }
  std::string_view TextUtf8() const { return SplitReply(utf8).text; }
};

// The reply for a line the library wrote.
Reply ReadReply(std::string line);

}  // namespace distline

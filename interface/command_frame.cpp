/*
 * Implements the frame declared in its header. CutWords turns the host's text into views over that
 * same buffer, RunCommand builds the fields and the line from those views and runs the action, and
 * WriteReply copies the result back.
 */
#include "interface/command_frame.h"

#include "line/cp932.h"
#include "store/line_store.h"

namespace distance {

CommandWords CutWords(char* text, std::size_t maxWords) {
  CommandWords words;
  // The word array has kMost slots, so a larger request would write past it.
  if (maxWords > CommandWords::kMost) maxWords = CommandWords::kMost;
  char* at = text;
  while (words.size() < maxWords) {
    while (*at == ' ') ++at;
    if (*at == '\0') break;
    char* start = at;
    while (*at != ' ' && *at != '\0') ++at;
    words.push_back({start, static_cast<std::size_t>(at - start)});
    // Only the space that ends a word is overwritten, and text after the last word taken is
    // ignored, so an argument word can hold no spaces.
    if (*at == ' ') *at++ = '\0';
  }
  return words;
}

std::string_view DefaultLabel(std::string_view nick) { return PrefixWithoutSplitChar(nick, 2); }

std::string TopicReply(std::string_view channel, const DistanceLine& line) {
  constexpr std::string_view kTopic = DISTANCE_REPLY_TOPIC " ";
  std::string reply;
  reply.reserve(kTopic.size() + channel.size() + 1 + 16 * line.size());
  reply += kTopic;
  reply += channel;
  reply += ' ';
  AppendLineText(reply, line);
  return reply;
}

namespace {

// Writes `reply` and its NUL into the host's buffer; a reply that does not
// fit is written as the empty string, never cut.
void WriteReply(char* buffer, std::string_view reply) {
  if (reply.size() >= kReplyBufferSize) reply = {};
  buffer[reply.copy(buffer, reply.size())] = '\0';
}

}  // namespace

void RunCommand(const Command& command, char* text, char* reply) {
  if (reply == nullptr) return;
  // The reply is emptied before any check, so every early return below answers with the empty
  // string.
  reply[0] = '\0';
  if (text == nullptr) return;
  try {
    const CommandWords words = CutWords(text, 3);
    if (words.size() < 3) return;
    const std::string_view nick = words[0], channel = words[1], argument = words[2];
    Fields fields = SplitText(argument, ",", command.fieldCount);
    // An empty label gets the nick's prefix: the nick "Alice" gives "Al".
    if (command.labelField && fields[*command.labelField].empty()) {
      fields[*command.labelField] = DefaultLabel(nick);
    }
    DistanceLine line;
    if (command.readsStore) line = ParseLine(LoadLine(channel));
    WriteReply(reply, command.action(line, fields, channel));
  } catch (...) {
    reply[0] = '\0';
  }
}

}  // namespace distance

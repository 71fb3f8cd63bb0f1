#include "interface/command_frame.h"

#include "store/line_store.h"
#include "line/cp932.h"

namespace distance {

std::vector<std::string_view> CutWords(char* text, std::size_t maxWords) {
  std::vector<std::string_view> words;
  char* at = text;
  while (words.size() < maxWords) {
    while (*at == ' ') ++at;
    if (*at == '\0') break;
    char* start = at;
    while (*at != ' ' && *at != '\0') ++at;
    words.emplace_back(start, static_cast<std::size_t>(at - start));
    if (*at == ' ') *at++ = '\0';
  }
  return words;
}

std::string DefaultLabel(std::string_view nick) {
  return std::string(PrefixWithoutSplitChar(nick, 2));
}

std::string TopicReply(std::string_view channel, const DistanceLine& line) {
  std::string reply = "TOPIC ";
  reply += channel;
  reply += ' ';
  reply += FormatLine(line);
  return reply;
}

void WriteReply(char* buffer, std::string_view reply) {
  if (reply.size() >= kReplyBufferSize) reply = {};
  buffer[reply.copy(buffer, reply.size())] = '\0';
}

void RunCommand(const Command& command, char* text, char* reply) {
  if (reply == nullptr) return;
  reply[0] = '\0';
  if (text == nullptr) return;
  try {
    const auto words = CutWords(text, 3);
    if (words.size() < 3) return;
    const std::string_view nick = words[0], channel = words[1], argument = words[2];
    Fields fields = SplitText(argument, ",", command.fieldCount);
    if (command.labelField && fields[*command.labelField].empty()) {
      fields[*command.labelField] = DefaultLabel(nick);
    }
    DistanceLine line;
    if (command.readsStore) ParseLine(line, LoadLine(channel));
    WriteReply(reply, command.action(line, fields, channel));
  } catch (...) {
    reply[0] = '\0';
  }
}

}  // namespace distance

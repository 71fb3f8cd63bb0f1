// The exported functions: each is one command run through the frame.
#include "distance.h"

#include "commands/command_words.h"
#include "commands/editing.h"
#include "commands/melee.h"
#include "commands/queries.h"
#include "commands/release.h"
#include "interface/command_frame.h"
#include "store/line_store.h"

namespace distance {
namespace {

// Adapts an edit of the line to a command whose reply is the TOPIC line.
template <void (*Edit)(DistanceLine&, const Fields&)>
std::string EditAndPublish(DistanceLine& line, const Fields& fields, std::string_view channel) {
  // Edit changes the line in place, and the reply writes the edited line. An exception from Edit
  // reaches RunCommand's catch and leaves the empty reply.
  Edit(line, fields);
  return TopicReply(channel, line);
}

// Builds "<notice> channel word:text", with the word and the text joined by a colon and no space
// between them.
std::string NoticeReply(std::string_view channel, std::string_view word, std::string_view text) {
  std::string reply = DISTANCE_REPLY_NOTICE " ";
  reply += channel;
  reply += ' ';
  reply += word;
  reply += ':';
  reply += text;
  return reply;
}

// Set ignores the line it is handed and its first field. It parses fields[1] and answers with that
// line in normal form, so its reply only reformats the text; nothing here writes the store.
constexpr Command kSet{
    .fieldCount = 2,
    .labelField = std::nullopt,
    .readsStore = false,
    .action = [](DistanceLine&, const Fields& fields, std::string_view channel) {
      return TopicReply(channel, ParseLine(fields[1]));
    },
};
// Move and Add take three fields and Delete takes two; the last field of each is the label, filled
// from the nick when empty.
constexpr Command kMove{
    .fieldCount = 3, .labelField = 2, .readsStore = true, .action = EditAndPublish<MoveCommand>};
constexpr Command kAdd{
    .fieldCount = 3, .labelField = 2, .readsStore = true, .action = EditAndPublish<AddCommand>};
constexpr Command kDelete{
    .fieldCount = 2, .labelField = 1, .readsStore = true, .action = EditAndPublish<DeleteCommand>};
constexpr Command kDist{
    .fieldCount = 3,
    .labelField = 2,
    .readsStore = true,
    .action = [](DistanceLine& line, const Fields& fields, std::string_view channel) {
      // The distance gets an "m" unit, so 12 becomes "12m".
      return NoticeReply(channel, kDistanceWord,
                         IntToText(LabelDistance(line, fields[1], fields[2])) + "m");
    },
};
constexpr Command kRange{
    .fieldCount = 3,
    .labelField = 2,
    .readsStore = true,
    .action = [](DistanceLine& line, const Fields& fields, std::string_view channel) {
      // fields[1] is read as the number, and fields[2], the label defaulted from the nick, names
      // the entry passed with it.
      return NoticeReply(channel, kRangeWord,
                         LabelsInRange(line, fields[2], ReadNumber(fields[1])));
    },
};
constexpr Command kMelee{
    .fieldCount = 3,
    .labelField = 2,
    .readsStore = true,
    .action = [](DistanceLine& line, const Fields& fields, std::string_view channel) {
      // Engaging and dissolving edit the line like the edit commands, so they too answer with the
      // topic reply.
      EngageEntry(line, fields[1], fields[2]);
      return TopicReply(channel, line);
    },
};
constexpr Command kRelease{
    .fieldCount = 2,
    .labelField = 1,
    .readsStore = true,
    .action = [](DistanceLine& line, const Fields& fields, std::string_view channel) {
      DissolveGroup(line, fields[1]);
      return TopicReply(channel, line);
    },
};

// Records a channel's topic without a reply buffer. The words are cut as for commands, so only the
// third word is stored and any text after its first space is dropped.
void SaveCommandText(char* text) {
  if (text == nullptr) return;
  try {
    const auto words = CutWords(text, 3);
    if (words.size() < 2) return;  // no channel: nothing to record
    // A missing topic is an emptied one, which removes the channel's line.
    SaveTopic(words[1], words.size() == 3 ? words[2] : std::string_view{});
  } catch (...) {
  }
}

}  // namespace
}  // namespace distance

extern "C" {

// Each export forwards to the frame. Every reply buffer must hold kReplyBufferSize bytes, since a
// reply that fits is written with its NUL at up to that length.
DISTANCE_API void DISTANCE_CALL Save(char* commandText) {
  distance::SaveCommandText(commandText);
}
DISTANCE_API void DISTANCE_CALL Set(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kSet, commandText, replyBuffer);
}
DISTANCE_API void DISTANCE_CALL Move(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kMove, commandText, replyBuffer);
}
DISTANCE_API void DISTANCE_CALL Add(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kAdd, commandText, replyBuffer);
}
DISTANCE_API void DISTANCE_CALL Delete(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kDelete, commandText, replyBuffer);
}
DISTANCE_API void DISTANCE_CALL Dist(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kDist, commandText, replyBuffer);
}
DISTANCE_API void DISTANCE_CALL Range(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kRange, commandText, replyBuffer);
}
DISTANCE_API void DISTANCE_CALL Melee(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kMelee, commandText, replyBuffer);
}
DISTANCE_API void DISTANCE_CALL Release(char* commandText, char* replyBuffer) {
  distance::RunCommand(distance::kRelease, commandText, replyBuffer);
}

}  // extern "C"

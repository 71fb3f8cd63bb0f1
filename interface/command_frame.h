// The frame every command export runs in: cut the command text into its
// three words, split the argument word into fields, give an empty label
// field the default label, load and parse the channel's line, run the
// command, and write one reply line into the host's buffer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "distance.h"
#include "line/distance_line.h"
#include "line/text.h"

namespace distance {

inline constexpr std::size_t kReplyBufferSize = DISTANCE_REPLY_SIZE;

// The words cut off a command text: the nick, the channel and the argument
// word, as many as the text holds. They point into the host's text.
class CommandWords {
 public:
  static constexpr std::size_t kMost = 3;

  std::size_t size() const { return count_; }
  std::string_view operator[](std::size_t at) const { return words_[at]; }
  const std::string_view* begin() const { return words_.data(); }
  const std::string_view* end() const { return words_.data() + count_; }
  void push_back(std::string_view word) { words_[count_++] = word; }

 private:
  std::array<std::string_view, kMost> words_{};
  std::size_t count_ = 0;
};

// Cuts up to `maxWords` (at most three) words off the host's text in place:
// spaces before a word are skipped, and the space that ends a word becomes
// a NUL. Never reads past the text's NUL.
CommandWords CutWords(char* text, std::size_t maxWords);

// The label a user means when giving none: the nick's first two bytes,
// never splitting a two-byte character.
std::string_view DefaultLabel(std::string_view nick);

// The reply of every command that changes the line.
std::string TopicReply(std::string_view channel, const DistanceLine& line);

// What the command does to or asks of the line, given its fields; returns
// the reply line.
using CommandAction = std::string (*)(DistanceLine& line, const Fields& fields,
                                      std::string_view channel);

struct Command {
  std::uint32_t fieldCount;
  std::optional<std::size_t> labelField;  // takes the default label when empty
  bool readsStore;                        // false for Set, which brings its own line
  CommandAction action;
};

// Runs `command` on the host's text and buffer. Never throws: on any
// failure the reply is the empty string; a reply that does not fit the
// buffer is written as the empty string, never cut.
void RunCommand(const Command& command, char* text, char* reply);

}  // namespace distance

#include "store/line_store.h"

#include "store/profile.h"

namespace distance {

namespace {
constexpr std::string_view kSection = "Distance";
constexpr std::string_view kFileName = "distance.ini";
constexpr std::size_t kReadBufferSize = 4096;

// A value is read through a buffer of kReadBufferSize bytes with its NUL,
// so a longer line would come back cut, its last labels lost.
constexpr std::size_t kLongestLine = kReadBufferSize - 1;

// The profile read takes one pair of matching quotation marks off a value,
// so a line that starts and ends with the same mark ("Red"-10m-"Blue") is
// written inside one more pair of it and read back whole.
bool IsQuoted(std::string_view line) {
  return line.size() > 1 && (line.front() == '"' || line.front() == '\'') &&
         line.back() == line.front();
}

std::string ValueToStore(std::string_view line) {
  if (!IsQuoted(line)) return std::string(line);
  std::string value;
  value.reserve(line.size() + 2);
  value += line.front();
  value += line;
  value += line.front();
  return value;
}

}  // namespace

std::optional<std::string> IniFilePath() { return platform::PathInStoreFolder(kFileName); }

bool IsStorableChannel(std::string_view channel) {
  if (channel.find_first_of("\r\n=") != std::string_view::npos) return false;
  // The profile format trims white space around keys: "#a\t" and "\t#a"
  // would be the key #a, another channel's line, and "\t[x]" would read
  // back as a section header.
  constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
  if (channel.empty()) return true;
  if (kWhiteSpace.find(channel.front()) != std::string_view::npos ||
      kWhiteSpace.find(channel.back()) != std::string_view::npos) {
    return false;
  }
  return channel.front() != '[' && channel.front() != ';';
}

bool IsLineTopic(std::string_view topic) {
  // "-" separates distances, "/" labels at one place: a line of characters
  // who all stand together (A/B, or two in melee, [A/B]) holds only "/". A
  // lone label cannot be told from an ordinary topic and is no line.
  return topic.find_first_of("-/") != std::string_view::npos;
}

bool IsStorableLine(std::string_view line) {
  return line.find_first_of("\r\n") == std::string_view::npos;
}

bool ReadsBackWhole(std::string_view line) {
  // Windows reads a quoted value that fills the whole buffer one byte short,
  // so a line in quotes may be one byte shorter than any other.
  return line.size() <= (IsQuoted(line) ? kLongestLine - 1 : kLongestLine);
}

std::string LoadLine(std::string_view channel) {
  if (!IsStorableChannel(channel)) return {};
  auto path = IniFilePath();
  if (!path) return {};
  std::string line = platform::ReadProfileString(kSection, channel, *path, kReadBufferSize);
  if (std::size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  return line;
}

void SaveTopic(std::string_view channel, std::string_view topic) {
  if (!IsStorableChannel(channel) || !IsStorableLine(topic)) return;
  auto path = IniFilePath();
  if (!path) return;
  if (IsLineTopic(topic)) {
    // A line that could not be read back whole would replace a good line
    // with a cut one: the stored line stays as it is.
    if (!ReadsBackWhole(topic)) return;
    platform::WriteProfileString(kSection, channel, ValueToStore(topic), *path);
  } else {
    platform::WriteProfileString(kSection, channel, std::nullopt, *path);
  }
}

}  // namespace distance

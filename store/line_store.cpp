#include "store/line_store.h"

#include "store/profile.h"

namespace distance {

namespace {
constexpr std::string_view kSection = "Distance";
constexpr std::string_view kFileName = "distance.ini";
constexpr std::size_t kReadBufferSize = 4096;
}  // namespace

std::optional<std::string> IniFilePath() { return platform::PathInCurrentDirectory(kFileName); }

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
    platform::WriteProfileString(kSection, channel, topic, *path);
  } else {
    platform::WriteProfileString(kSection, channel, std::nullopt, *path);
  }
}

}  // namespace distance

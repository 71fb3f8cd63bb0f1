// The store's file layer on any file content.
//
// Input: a channel, a NUL byte, a topic, a NUL byte, and the content of
// distance.ini. The harness writes the file, records the topic for the
// channel the way Save does, and reads the file back.
//
// Properties: no crash; every line that the write did not touch is kept
// byte for byte (the file's last line may gain a line end); every other
// key of every section keeps its value; a stored topic reads back through
// LoadLine as it was given, quotation marks around it included (when the
// profile format can hold it: no white space around it; in a file with a
// UTF-8 byte-order mark, only Shift-JIS that converts to UTF-8 and back),
// and a topic too long to read back whole leaves the stored line as it
// was; every scan path of the lookup finds what the walk over every line
// finds, for the channel and every name in the file.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_directory.h"
#include "store/ini_text.h"
#include "store/line_store.h"
#include "store/utf8_profile_text.h"

namespace distance::fuzz {
namespace {

constexpr std::string_view kSection = "Distance";
constexpr std::size_t kNamesChecked = 24;  // keeps one run fast on big files

std::string ReadStore() {
  std::ifstream in("distance.ini", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteStore(std::string_view content) {
  std::ofstream("distance.ini", std::ios::binary | std::ios::trunc) << content;
}

// The file's lines with their line ends.
std::vector<std::string_view> RawLines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::size_t length = end == std::string_view::npos ? content.size() : end + 1;
    lines.push_back(content.substr(0, length));
    content.remove_prefix(length);
  }
  return lines;
}

bool IsSpace(char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool LineIsKept(std::string_view before, std::string_view after) {
  if (before == after) return true;
  const bool unterminated = before.empty() || before.back() != '\n';
  return unterminated && after.substr(0, before.size()) == before &&
         Trimmed(after.substr(before.size())).empty() && after.back() == '\n';
}

// The write changes one region: at most one old line (the key's) goes, and
// at most a section header and the key's line come in.
void CheckUntouchedLinesKept(std::string_view before, std::string_view after) {
  const auto old = RawLines(before);
  const auto now = RawLines(after);
  std::size_t prefix = 0;
  while (prefix < old.size() && prefix < now.size() && LineIsKept(old[prefix], now[prefix])) {
    ++prefix;
  }
  std::size_t suffix = 0;
  while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
         LineIsKept(old[old.size() - 1 - suffix], now[now.size() - 1 - suffix])) {
    ++suffix;
  }
  Require(old.size() - prefix - suffix <= 1, "a write takes away at most the key's own line");
  Require(now.size() - prefix - suffix <= 2, "a write adds at most a header and the key's line");
}

// Section names and key names of the file, as the reader sees them.
struct Names {
  std::vector<std::string> sections;
  std::vector<std::string> keys;
};

Names NamesIn(std::string_view content) {
  Names names;
  for (std::string_view line : RawLines(content)) {
    const std::string_view text = Trimmed(line);
    if (!text.empty() && text.front() == '[') {
      const std::size_t close = text.rfind(']');
      if (close != std::string_view::npos && names.sections.size() < kNamesChecked) {
        names.sections.emplace_back(Trimmed(text.substr(1, close - 1)));
      }
    } else if (!text.empty() && names.keys.size() < kNamesChecked) {
      names.keys.emplace_back(Trimmed(text.substr(0, text.find('='))));
    }
  }
  names.sections.emplace_back(kSection);
  return names;
}

void CheckOtherKeysKept(std::string_view before, std::string_view after, std::string_view channel) {
  const Names names = NamesIn(before);
  // A file with a UTF-8 byte-order mark holds the channel's name in UTF-8.
  const std::string keyInFile = distance::platform::StartsWithUtf8ByteOrderMark(before)
                                    ? distance::platform::Cp932ToUtf8(channel).value_or("")
                                    : std::string(channel);
  for (const std::string& section : names.sections) {
    for (const std::string& key : names.keys) {
      if (ini::NamesMatch(section, kSection) && ini::NamesMatch(key, keyInFile)) {
        continue;
      }
      Require(ini::FindValue(after, section, key) == ini::FindValue(before, section, key),
              "every other key keeps its value");
    }
  }
}

void CheckScanPathsAgree(std::string_view content, std::string_view channel) {
  const auto paths = ini::detail::AvailableScanPaths();
  Names names = NamesIn(content);
  names.keys.emplace_back(channel);
  for (const std::string& section : names.sections) {
    for (const std::string& key : names.keys) {
      const auto expected = ini::detail::FindValueLineByLine(content, section, key);
      for (ini::detail::ScanPath path : paths) {
        Require(ini::detail::FindValueWith(path, content, section, key) == expected,
                "every scan path finds what the line-by-line walk finds");
      }
    }
  }
}

// True when Shift-JIS `text` turns into UTF-8 and back unchanged.
bool RoundTripsThroughUtf8(std::string_view text) {
  const auto utf8 = distance::platform::Cp932ToUtf8(text);
  return utf8 && distance::platform::Utf8ToCp932(*utf8) == text;
}

// True when the channel's line can pass through a file of `content`'s kind
// unchanged.
bool FileCanHold(std::string_view content, std::string_view channel, std::string_view line) {
  if (Trimmed(line) != line) return false;  // the read trims white space
  if (!distance::platform::StartsWithUtf8ByteOrderMark(content)) return true;
  return RoundTripsThroughUtf8(channel) && RoundTripsThroughUtf8(line);
}

void CheckTopicReadsBack(std::string_view content, std::string_view channel,
                         std::string_view topic, std::string_view lineBefore) {
  if (!IsStorableChannel(channel) || !IsStorableLine(topic)) return;
  if (!IsLineTopic(topic)) return;  // removes the line
  if (!ReadsBackWhole(topic)) {
    Require(LoadLine(channel) == lineBefore, "a line too long to read back keeps the stored one");
    return;
  }
  if (!FileCanHold(content, channel, topic)) return;
  Require(LoadLine(channel) == topic, "a stored topic reads back, quotation marks and all");
}

}  // namespace
}  // namespace distance::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  distance::fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace distance::fuzz;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\0');
  const std::size_t second = first == std::string_view::npos ? first : input.find('\0', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string_view channel = input.substr(0, first);
  const std::string_view topic = input.substr(first + 1, second - first - 1);
  const std::string_view content = input.substr(second + 1);
  // Save's channel is a word: never empty, never holding a space.
  if (channel.empty() || channel.find(' ') != std::string_view::npos) return 0;

  CheckScanPathsAgree(content, channel);
  WriteStore(content);
  const std::string lineBefore = distance::LoadLine(channel);
  distance::SaveTopic(channel, topic);
  const std::string after = ReadStore();
  CheckUntouchedLinesKept(content, after);
  CheckOtherKeysKept(content, after, channel);
  CheckTopicReadsBack(content, channel, topic, lineBefore);
  CheckScanPathsAgree(after, channel);
  return 0;
}

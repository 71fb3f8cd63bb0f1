// Every export on any command text against any stored line.
//
// Input: one byte choosing the export (Set, Move, Add, Delete, Dist, Range,
// Melee, Release, Save), then the line stored for #ch, a NUL byte, and the
// command text up to its own NUL (all of the rest when there is no NUL:
// then #ch has no line). The store also holds a line for #other that only
// a Save to #other may change.
//
// Properties: no crash; the reply ends with a NUL inside the 4096 bytes and
// the bytes behind the buffer stay untouched; a text of fewer than three
// words gets the empty reply, any other reply names the channel; commands
// never write the store; Save never reaches another channel's line.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "distance.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_directory.h"
#include "interface/command_frame.h"
#include "store/ini_text.h"
#include "store/line_store.h"

namespace distance::fuzz {
namespace {

constexpr std::size_t kGuardSize = 64;
constexpr char kGuardByte = '\x5A';
constexpr std::string_view kOtherChannel = "#other";
constexpr std::string_view kOtherLine = "Keep-1m-Me";

struct Export {
  DistanceCommandFunction function;
  std::string_view replyWord;  // how a reply begins
};
constexpr Export kExports[] = {
    {Set, "TOPIC "},   {Move, "TOPIC "},   {Add, "TOPIC "},   {Delete, "TOPIC "},
    {Dist, "NOTICE "}, {Range, "NOTICE "}, {Melee, "TOPIC "}, {Release, "TOPIC "},
};
constexpr std::size_t kChoices = std::size(kExports) + 1;  // the last one is Save

std::string ReadStore() {
  std::ifstream in("distance.ini", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteStore(std::string_view storedLine) {
  std::ofstream("distance.ini", std::ios::binary | std::ios::trunc)
      << "[Distance]\r\n"
      << kOtherChannel << '=' << kOtherLine << "\r\n#ch=" << storedLine << "\r\n";
}

// The host's writable text: exactly as long as the text and its NUL, so
// that any read past the end is caught.
std::unique_ptr<char[]> CommandText(std::string_view text) {
  auto buffer = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(buffer.get(), text.data(), text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

// The words the export will see, cut from a copy.
std::vector<std::string> WordsOf(std::string_view text) {
  auto copy = CommandText(text);
  std::vector<std::string> words;
  for (std::string_view word : CutWords(copy.get(), 3)) words.emplace_back(word);
  return words;
}

void RunCommand(const Export& command, std::string_view text) {
  const std::string storeBefore = ReadStore();
  const auto words = WordsOf(text);
  auto commandText = CommandText(text);
  std::vector<char> reply(kReplyBufferSize + kGuardSize, kGuardByte);
  command.function(commandText.get(), reply.data());

  for (std::size_t at = kReplyBufferSize; at < reply.size(); ++at) {
    Require(reply[at] == kGuardByte, "the reply stays inside its 4096 bytes");
  }
  Require(std::memchr(reply.data(), '\0', kReplyBufferSize) != nullptr,
          "the reply ends with a NUL inside the buffer");
  const std::string_view answer(reply.data());
  if (words.size() < 3) {
    Require(answer.empty(), "fewer than three words get the empty reply");
  } else if (!answer.empty()) {
    const std::string prefix = std::string(command.replyWord) + words[1] + " ";
    Require(answer.substr(0, prefix.size()) == prefix, "a reply names the channel");
  }
  Require(ReadStore() == storeBefore, "commands never write the store");
}

void RunSave(std::string_view text) {
  const auto words = WordsOf(text);
  auto commandText = CommandText(text);
  Save(commandText.get());
  const bool savedToOther = words.size() >= 2 && ini::NamesMatch(words[1], kOtherChannel);
  if (!savedToOther) {
    Require(LoadLine(kOtherChannel) == kOtherLine, "Save never reaches another channel's line");
  }
}

}  // namespace
}  // namespace distance::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  distance::fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace distance::fuzz;
  if (size == 0) return 0;
  const std::size_t choice = data[0] % kChoices;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nul = rest.find('\0');
  const std::string_view storedLine = nul == std::string_view::npos ? "" : rest.substr(0, nul);
  std::string_view text = nul == std::string_view::npos ? rest : rest.substr(nul + 1);
  text = text.substr(0, text.find('\0'));  // a host's C string ends at its NUL

  WriteStore(storedLine);
  if (choice < std::size(kExports)) {
    RunCommand(kExports[choice], text);
  } else {
    RunSave(text);
  }
  return 0;
}

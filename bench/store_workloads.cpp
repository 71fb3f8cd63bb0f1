#include "bench/store_workloads.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

#include "bench/floor_io.h"
#include "bench/line_texts.h"
#include "distance.h"

namespace distline::bench {

namespace {

namespace fs = std::filesystem;

constexpr char kEnemy[] = "\x93\x47";  // 敵 in Shift-JIS

// The line every channel of a store holds.
const std::string& StoredLine() {
  static const std::string line = LineText(10);
  return line;
}

// The same line with its first gap one metre wider: as long as the stored
// one, so alternating the two makes every Save a real rewrite of a file
// that keeps its size.
std::string WiderLine() {
  std::string line = StoredLine();
  line.replace(line.find("-4m-"), 4, "-5m-");
  return line;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A host's two buffers: the writable command text the library cuts in
// place, refilled before every call, and the reply buffer.
struct HostBuffers {
  std::string text;
  std::array<char, 4096> command{};
  std::array<char, DISTANCE_REPLY_SIZE> reply{};

  explicit HostBuffers(std::string commandText) : text(std::move(commandText)) {
    if (text.size() >= command.size()) throw std::invalid_argument("command text too long");
  }
  char* FreshCommand() {
    std::memcpy(command.data(), text.c_str(), text.size() + 1);
    return command.data();
  }
};

// One command export, the argument word it is called with, and the reply
// it must give on a channel that holds the stored line ("%s" stands for the
// channel).
struct CommandCase {
  const char* operation;
  DistanceCommandFunction function;
  std::string argument;
  std::string reply;
};

// Texts of the cases below are written with "@" for the Shift-JIS
// character 敵 that begins the even labels.
std::string Expand(std::string text) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, kEnemy);
  }
  return text;
}

std::vector<CommandCase> CommandCases() {
  const std::string line = StoredLine();
  const std::string distance = "\x8B\x97\x97\xA3";  // 距離
  const std::string range = "\x94\xCD\x88\xCD";     // 範囲
  return {
      {"Set", Set, "x," + line, "TOPIC %s " + line},
      {"Move", Move, "go,5,PC1",
       Expand("TOPIC %s @2/PC3-1m-PC1-6m-[@4/PC5]-3m-@6-4m-PC7/@8-7m-[PC9/@10]")},
      {"Add", Add, "x,14,PC11",
       Expand("TOPIC %s PC1-4m-@2/PC3-7m-[@4/PC5]-3m-@6/PC11-4m-PC7/@8-7m-[PC9/@10]")},
      {"Delete", Delete, Expand("x,@6"),
       Expand("TOPIC %s PC1-4m-@2/PC3-7m-[@4/PC5]-7m-PC7/@8-7m-[PC9/@10]")},
      {"Dist", Dist, Expand("x,PC1,@10"), "NOTICE %s " + distance + ":25m"},
      {"Range", Range, "x,4,PC3", Expand("NOTICE %s " + range + ":PC1,@2,PC3")},
      {"Melee", Melee, Expand("m,@6,PC7"),
       Expand("TOPIC %s PC1-4m-@2/PC3-7m-[@4/PC5]-3m-[@6/PC7]-4m-@8-7m-[PC9/@10]")},
      {"Release", Release, Expand("r,@4"),
       Expand("TOPIC %s PC1-4m-@2/PC3-7m-@4/PC5-3m-@6-4m-PC7/@8-7m-[PC9/@10]")},
  };
}

CommandCase DistCase() {
  for (CommandCase& command : CommandCases()) {
    if (command.function == Dist) return command;
  }
  throw std::logic_error("no Dist case");
}

std::string WithChannel(std::string pattern, const std::string& channel) {
  return pattern.replace(pattern.find("%s"), 2, channel);
}

Workload CommandWorkload(const CommandCase& command, std::size_t channels, const fs::path& store) {
  const std::string channel = ChannelName(channels);
  auto buffers = std::make_shared<HostBuffers>("gm " + channel + " " + command.argument);
  auto function = command.function;
  auto call = [buffers, function] { function(buffers->FreshCommand(), buffers->reply.data()); };
  const std::string expected = WithChannel(command.reply, channel);
  auto check = [call, buffers, expected]() -> std::string {
    call();
    const std::string reply(buffers->reply.data());
    return reply == expected ? "" : "reply \"" + reply + "\", expected \"" + expected + "\"";
  };
  return {std::string(command.operation) + "/" + StoreName(channels), command.operation, channels,
          store, call, check};
}

// Save alternates two lines of one length, so each call rewrites the file.
Workload SaveWorkload(std::size_t channels, const fs::path& store) {
  const std::string channel = ChannelName(channels);
  auto texts = std::make_shared<std::array<HostBuffers, 2>>(std::array<HostBuffers, 2>{
      HostBuffers("gm " + channel + " " + WiderLine()),
      HostBuffers("gm " + channel + " " + StoredLine())});
  auto next = std::make_shared<std::size_t>(0);
  auto call = [texts, next] { Save((*texts)[(*next)++ % 2].FreshCommand()); };
  const fs::path file = store / kStoreFileName;
  const std::size_t size = StoreText(channels).size();
  auto check = [call, file, channel, size]() -> std::string {
    call();
    const std::string first = ReadFile(file);
    call();
    const std::string second = ReadFile(file);
    if (first.find(channel + "=" + WiderLine() + "\r\n") == std::string::npos &&
        second.find(channel + "=" + WiderLine() + "\r\n") == std::string::npos) {
      return "Save did not store the line";
    }
    if (first == second || first.size() != size || second.size() != size) {
      return "Save did not rewrite the store in place";
    }
    return "";
  };
  return {"Save/" + StoreName(channels), "Save", channels, store, call, check};
}

// Moves the store file's modification time back and forth, one step per
// call, so that every call sees a file changed since the one before.
std::function<void()> StoreChanger(const fs::path& file) {
  const fs::file_time_type base = fs::last_write_time(file);
  auto next = std::make_shared<std::size_t>(0);
  return [file, base, next] {
    fs::last_write_time(file, base + std::chrono::seconds((*next)++ % 2 + 1));
  };
}

// Dist right after its store changed. In a game the host saves every new
// topic, so each command finds the file rewritten since the last call: a
// reader that keeps the parsed file between calls (as Windows' profile
// functions do) must read and parse it again.
Workload ChangedStoreWorkload(const CommandCase& dist, std::size_t channels, const fs::path& store) {
  Workload workload = CommandWorkload(dist, channels, store);
  auto change = StoreChanger(store / kStoreFileName);
  auto command = workload.call;
  auto check = workload.check;
  workload.name = "DistAfterChange/" + StoreName(channels);
  workload.operation = "DistAfterChange";
  workload.call = [change, command] {
    change();
    command();
  };
  workload.check = [change, check] {
    change();
    return check();
  };
  return workload;
}

// The change of the modification time alone, to be taken off the above.
Workload ChangeWorkload(std::size_t channels, const fs::path& store) {
  auto change = StoreChanger(store / kStoreFileName);
  auto check = [change]() -> std::string {
    change();
    return "";
  };
  return {"Change/" + StoreName(channels), "Change", channels, store, change, check};
}

Workload ReadFloorWorkload(std::size_t channels, const fs::path& store) {
  const std::string path = (store / kStoreFileName).string();
  const std::size_t size = StoreText(channels).size();
  auto buffer = std::make_shared<std::vector<char>>(size);
  auto call = [path, buffer] { ReadWholeFile(path, *buffer); };
  auto check = [path, buffer, size]() -> std::string {
    const std::size_t got = ReadWholeFile(path, *buffer);
    return got == size ? "" : "read " + std::to_string(got) + " of " + std::to_string(size) + " bytes";
  };
  return {"FloorRead/" + StoreName(channels), "FloorRead", channels, store, call, check};
}

Workload WriteFloorWorkload(std::size_t channels, const fs::path& store) {
  const std::string path = (store / "floor.ini").string();
  auto bytes = std::make_shared<std::string>(StoreText(channels));
  auto call = [path, bytes] { ReplaceFileDurably(path, *bytes); };
  auto check = [path, bytes]() -> std::string {
    if (!ReplaceFileDurably(path, *bytes)) return "cannot replace " + path;
    return ReadFile(path) == *bytes ? "" : "replaced file differs";
  };
  return {"FloorWrite/" + StoreName(channels), "FloorWrite", channels, store, call, check};
}

}  // namespace

std::vector<Workload> MakeStoreWorkloads(const fs::path& root) {
  std::vector<Workload> workloads;
  for (std::size_t channels : kStoreChannelCounts) {
    // The workloads that change their store get stores of their own.
    const fs::path commandStore = root / ("commands-" + std::to_string(channels));
    const fs::path saveStore = root / ("save-" + std::to_string(channels));
    const fs::path changedStore = root / ("changed-" + std::to_string(channels));
    for (const fs::path& store : {commandStore, saveStore, changedStore}) {
      fs::create_directories(store);
      WriteFile(store / kStoreFileName, StoreText(channels));
    }
    workloads.push_back(ReadFloorWorkload(channels, commandStore));
    for (const CommandCase& command : CommandCases()) {
      workloads.push_back(CommandWorkload(command, channels, commandStore));
    }
    workloads.push_back(ChangeWorkload(channels, changedStore));
    workloads.push_back(ChangedStoreWorkload(DistCase(), channels, changedStore));
    workloads.push_back(WriteFloorWorkload(channels, saveStore));
    workloads.push_back(SaveWorkload(channels, saveStore));
  }
  return workloads;
}

fs::path MakeScratchDirectory(const std::string& prefix) {
  std::random_device seed;
  for (;;) {
    const fs::path directory =
        fs::temp_directory_path() / (prefix + std::to_string(seed()) + std::to_string(seed()));
    if (fs::create_directory(directory)) return directory;
  }
}

}  // namespace distline::bench

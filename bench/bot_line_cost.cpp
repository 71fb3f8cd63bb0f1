// The bot's own cost of one server line, at a few channels and at a
// server's worth of them: the parsed line handed to ChannelBot::Receive,
// with no socket, no flood pacing and a library that answers at once.
// What grows with the channel count here is the bot's look-ups, which
// should cost the same at 100 channels as at 5,000.
//
//   bot_line_cost [chat|mode|refused] [channels...]   (default: all, 100 5000)
//
// Prints, per channel count, the nanoseconds per line of three kinds of
// lines: chat in a channel, channel-operator status given and taken there
// (MODE), and a command refused before it reaches the library. Run it under
// `valgrind --tool=callgrind --toggle-collect='*MeasureLines*'` for counted
// instructions instead of times.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/command_round_trip.h"
#include "host/core/distance_calls.h"
#include "host/core/trigger_table.h"
#include "host/irc/bot/channel_bot.h"
#include "host/irc/wire/flood_queue.h"
#include "host/irc/wire/log.h"
#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"
#include "host/irc/wire/wire_codec.h"

namespace {

using namespace distline;
using namespace distline::irc;

// A library that keeps nothing and answers nothing: the bot's side alone
// is measured.
class SilentLibrary : public DistanceCalls {
 public:
  std::string Call(CommandExport, std::string_view) const override { return {}; }
  void Save(std::string_view) const override {}
};

std::string ChannelName(std::size_t index) { return "#table" + std::to_string(index); }

struct Fixture {
  explicit Fixture(std::size_t channelCount) {
    server.nick = "distbot";
    server.user = "distbot";
    server.prefix = "distbot!~distbot@127.0.0.1";
    server.serverName = "irc.test";
    server.support.Apply(*ParseMessage(":irc.test 005 distbot CASEMAPPING=rfc1459 :are supported"));
    std::vector<std::string> channels;
    for (std::size_t i = 0; i < channelCount; ++i) channels.push_back(ChannelName(i));
    bot = std::make_unique<ChannelBot>(channels, Language::English, roundTrip, codec, log, paced,
                                       [](bool) {}, [] { return FloodQueue::TimePoint{}; });
    for (const std::string& channel : channels) {
      Receive(":distbot!~distbot@127.0.0.1 JOIN :" + channel);
      Receive(":irc.test 332 distbot " + channel + " :A-5m-B");
      Receive(":irc.test 353 distbot = " + channel + " :@distbot op alice");
      Receive(":irc.test 366 distbot " + channel + " :End of NAMES list");
    }
  }

  void Receive(const std::string& line) {
    bot->Receive(*ParseMessage(line), server);
    while (paced.PopReady()) {
    }
  }

  TriggerTable triggers = TriggerTable::Defaults();
  SilentLibrary library;
  CommandRoundTrip roundTrip{library, triggers};
  WireCodec codec{WireEncoding::Utf8};
  std::ostringstream logText;
  Log log{logText, LogLevel::Warning};
  ServerState server;
  FloodQueue paced{{1000000, std::chrono::milliseconds(1), 1000000},
                   [] { return FloodQueue::TimePoint{}; }};
  std::unique_ptr<ChannelBot> bot;
};

// The lines of one kind, spread over every channel, parsed beforehand.
std::vector<Message> Lines(std::string_view kind, std::size_t channelCount, std::size_t count) {
  std::vector<Message> lines;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string channel = ChannelName((i * 7919) % channelCount);
    std::string line;
    if (kind == "chat") line = ":alice!al@example.net PRIVMSG " + channel + " :who goes next?";
    if (kind == "mode") {
      line = ":op!o@example.net MODE " + channel + (i % 2 == 0 ? " +o alice" : " -o alice");
    }
    if (kind == "refused") line = ":alice!al@example.net PRIVMSG " + channel + " :!left,\x01";
    lines.push_back(*ParseMessage(line));
  }
  return lines;
}

__attribute__((noinline)) void MeasureLines(Fixture& fixture, const std::vector<Message>& lines) {
  for (const Message& line : lines) fixture.bot->Receive(line, fixture.server);
  while (fixture.paced.PopReady()) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> counts;
  std::vector<std::string> kinds;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.find_first_not_of("0123456789") == std::string::npos) {
      counts.push_back(std::strtoul(argv[i], nullptr, 10));
    } else {
      kinds.push_back(argument);
    }
  }
  if (counts.empty()) counts = {100, 5000};
  if (kinds.empty()) kinds = {"chat", "mode", "refused"};
  constexpr std::size_t kLines = 20000;
  std::printf("%-10s %-8s %12s\n", "channels", "line", "ns/line");
  for (const std::size_t count : counts) {
    Fixture fixture(count);
    for (const std::string& kind : kinds) {
      const std::vector<Message> lines = Lines(kind, count, kLines);
      MeasureLines(fixture, lines);  // warm up
      const auto start = std::chrono::steady_clock::now();
      MeasureLines(fixture, lines);
      const auto spent = std::chrono::steady_clock::now() - start;
      std::printf("%-10zu %-8s %12.0f\n", count, kind.c_str(),
                  std::chrono::duration<double, std::nano>(spent).count() / kLines);
    }
  }
  return 0;
}

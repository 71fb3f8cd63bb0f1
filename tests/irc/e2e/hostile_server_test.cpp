// The bot against servers and users that misbehave on purpose: a fake
// server on 127.0.0.1 plays one row each (floods, endless announcements,
// half lines, silence, refusals), and the real `distline irc` must keep its
// memory flat, time out or refuse as documented, and come back with sane
// waits. Each row is bounded in time, and so is every loop of its script.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "tests/irc/e2e/child_process.h"
#include "tests/irc/e2e/fake_irc_server.h"

namespace distline::irc::e2e {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// The channels of a JOIN line: "JOIN #a,#b key" -> {"#a", "#b"}.
std::set<std::string> JoinTargets(std::string_view line) {
  std::string_view list = line.substr(line.find(' ') + 1);
  list = list.substr(0, list.find(' '));
  std::set<std::string> targets;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    targets.emplace(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return targets;
}

// How much the bot's resident memory may grow over what it held when the
// server accepted it. Bounded queues and tables need a few hundred
// kilobytes; the rest is room for the sanitizer build's allocator.
constexpr long kGrowthBoundKb = 48 * 1024;

// What a row saw of the bot, for its checks.
struct Observed {
  std::string log;
  std::optional<int> exitStatus;
  std::vector<Clock::time_point> connections;
  std::vector<std::string> heard;  // lines the bot sent to the server
  long baselineKb = 0;             // resident memory at the first connection
  long peakKb = 0;                 // the most it ever held (VmHWM)

  bool LogShows(std::string_view text) const { return log.find(text) != std::string::npos; }
  std::size_t LogCount(std::string_view text) const {
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
      ++count;
    }
    return count;
  }
  std::size_t HeardCount(std::string_view start) const {
    return static_cast<std::size_t>(std::count_if(
        heard.begin(), heard.end(), [&](const std::string& line) { return line.starts_with(start); }));
  }

  // JOIN lines that name `channel`, alone or among others ("JOIN #a,#b").
  std::size_t JoinCount(std::string_view channel) const {
    return static_cast<std::size_t>(std::count_if(heard.begin(), heard.end(), [&](const std::string& line) {
      return line.starts_with("JOIN ") && JoinTargets(line).contains(std::string(channel));
    }));
  }
};

struct HostileRow {
  const char* name;
  std::string settings;  // lines added to the bot's [irc] section
  FakeIrcServer::Script script;
  std::chrono::milliseconds runFor;  // the row ends then at the latest
  std::function<bool(const Observed&)> done;  // ends the row sooner
  std::function<void(const Observed&)> check;
  std::vector<std::string> environment;
};

std::ostream& operator<<(std::ostream& out, const HostileRow& row) { return out << row.name; }

// The kilobytes of a line such as "VmHWM:   6800 kB" in /proc/PID/status.
long StatusKb(pid_t pid, std::string_view key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key)) return std::atol(line.c_str() + key.size() + 1);
  }
  return 0;
}

// The bot is registered and in #room.
bool WelcomeAndJoin(ServerSide& side) {
  if (!Welcome(side) || !side.AwaitCommand("JOIN", 5s)) return false;
  return side.SendLine(":distbot!~u@127.0.0.1 JOIN :#room") &&
         side.SendLine(":fake.test 366 distbot #room :End of NAMES list");
}

bool Say(ServerSide& side, const std::string& text) {
  return side.SendLine(":alice!a@127.0.0.1 PRIVMSG #room :" + text);
}

void PingFloodWithoutReading(ServerSide& side) {
  if (!Welcome(side)) return;
  std::string batch;
  for (int i = 0; i < 10; ++i) batch += "PING :" + std::string(400, 'p') + "\r\n";
  for (int i = 0; i < 1'000'000 && side.Send(batch); ++i) {
  }
}

void EndlessIsupport(ServerSide& side) {
  if (!Welcome(side)) return;
  for (int i = 0; i < 100'000; ++i) {
    std::string line = ":fake.test 005 distbot";
    for (int k = 0; k < 12; ++k) {
      line += " K" + std::to_string(i) + "X" + std::to_string(k) + "=" + std::string(24, 'v');
    }
    if (!side.SendLine(line + " :are supported by this server")) return;
  }
  // Answered once the bot has handled every line before it.
  side.SendLine("PING :settled");
  side.Drain();
}

void EndlessCapabilityList(ServerSide& side) {
  if (!side.AwaitCommand("CAP LS", 5s)) return;
  std::string capabilities;
  for (int k = 0; k < 16; ++k) capabilities += "vendor.example/cap" + std::to_string(k) + " ";
  for (int i = 0; i < 400'000; ++i) {
    if (!side.SendLine(":fake.test CAP * LS * :" + capabilities)) return;
  }
  side.Drain();
}

void TrickleWithoutLineEnds(ServerSide& side) {
  if (!Welcome(side)) return;
  for (int i = 0; i < 600 && side.Send("x"); ++i) {
    side.ReadLine(100ms);
  }
}

void NoticesButNoWelcome(ServerSide& side) {
  for (int i = 0; i < 600; ++i) {
    if (!side.SendLine(":fake.test NOTICE * :*** Looking up your hostname")) return;
    side.ReadLine(200ms);
  }
}

void IgnoreCapabilitiesAndWelcome(ServerSide& side) {
  if (!Welcome(side)) return;
  side.Drain();
}

void AcceptAndClose(ServerSide&) {}

void SayNothing(ServerSide& side) { side.Drain(); }

void CommandsFasterThanTheQueue(ServerSide& side) {
  if (!WelcomeAndJoin(side)) return;
  // Each gets a NOTICE (no map here); topics would replace each other in
  // the queue rather than fill it. Three hundred players, as one player
  // has only a few lines waiting for them at a time.
  for (int i = 0; i < 300; ++i) {
    if (!side.SendLine(":p" + std::to_string(i) + "!a@127.0.0.1 PRIVMSG #room :!left," +
                       std::to_string(i + 1) + ",A")) {
      return;
    }
  }
  // Answered once the bot has handled every command before it.
  side.SendLine("PING :settled");
  side.Drain();
}

// Answers `count` TOPICs of the bot with `numeric`, gives the bot a second
// to say what it has to say about that, then asks for a PONG to mark the
// end.
void RefuseTopics(ServerSide& side, const std::string& numeric, int count) {
  for (int refused = 0, i = 0; refused < count && i < 10000 && !side.Over(); ++i) {
    const auto line = side.ReadLine(1s);
    if (line && line->starts_with("TOPIC #room")) {
      side.SendLine(":fake.test " + numeric + " distbot #room :You're not channel operator");
      ++refused;
    }
  }
  for (int i = 0; i < 20; ++i) side.ReadLine(50ms);
  side.SendLine("PING :settled");
  side.Drain();
}

void ControlCharactersInCommands(ServerSide& side) {
  if (!WelcomeAndJoin(side)) return;
  Say(side, "!set,\x1B]0;pwned\x07G-5m-H");
  Say(side, "!set,\x7F\x1B[2J\r\x00X-1m-Y"s);
  Say(side, "\x02!set,A-5m-B\x02 and \x03" "4,1colour\x0F");
  side.Drain();
}

void RefuseJoins(ServerSide& side) {
  if (!Welcome(side)) return;
  for (int i = 0; i < 10000 && !side.Over(); ++i) {
    const auto line = side.ReadLine(1s);
    if (!line || !line->starts_with("JOIN ")) continue;
    const std::set<std::string> targets = JoinTargets(*line);
    if (targets.contains("#full")) side.SendLine(":fake.test 471 distbot #full :Cannot join channel (+l)");
    if (targets.contains("#banned")) {
      side.SendLine(":fake.test 474 distbot #banned :Cannot join channel (+b)");
    }
  }
}

void BurstRefusedForOps(ServerSide& side) {
  if (!WelcomeAndJoin(side)) return;
  for (int i = 1; i <= 5; ++i) Say(side, "!set,A-" + std::to_string(i) + "m-B");
  RefuseTopics(side, "482", 5);
}

bool ExitedOrLogShows(const Observed& seen, std::string_view text) {
  return seen.exitStatus || seen.LogShows(text);
}

const std::vector<HostileRow>& Rows() {
  static const std::vector<HostileRow> rows = {
      {"PingFloodWithReadsStopped", "ping-after = 1\nread-timeout = 3\n", PingFloodWithoutReading,
       20s, [](const Observed& seen) { return ExitedOrLogShows(seen, "connecting again"); },
       [](const Observed& seen) {
         // Until the bot's send buffer and the server's receive buffer are
         // full the bot still has room; on a slow (sanitizer) build that
         // may outlast the row. Once it gives up, it must say why.
         if (seen.LogShows("connecting again")) {
           EXPECT_TRUE(seen.LogShows("the server reads nothing the bot sends")) << seen.log;
         }
       },
       {}},
      {"EndlessIsupport", "", EndlessIsupport, 30s,
       [](const Observed& seen) { return seen.HeardCount("PONG :settled") >= 1; },
       [](const Observed& seen) {
         EXPECT_EQ(seen.LogCount("ISUPPORT"), 1u) << seen.log;
       },
       {}},
      {"EndlessCapabilityList", "sasl-user = acct\nsasl-password-env = SASL_SECRET\n",
       EndlessCapabilityList, 20s,
       [](const Observed& seen) { return ExitedOrLogShows(seen, "connecting again"); },
       [](const Observed& seen) {
         EXPECT_TRUE(seen.LogShows("capability list")) << seen.log;
         EXPECT_TRUE(seen.LogShows("connecting again")) << seen.log;
       },
       {"SASL_SECRET=pw"}},
      {"TrickleWithoutLineEnds", "ping-after = 1\nread-timeout = 2\n", TrickleWithoutLineEnds, 20s,
       [](const Observed& seen) { return ExitedOrLogShows(seen, "connecting again"); },
       [](const Observed& seen) {
         EXPECT_TRUE(seen.LogShows("no complete line from the server for 2 s")) << seen.log;
         EXPECT_GE(seen.HeardCount("PING"), 1u) << "the bot never sent its own PING";
       },
       {}},
      {"NoWelcome", "register-timeout = 2\n", NoticesButNoWelcome, 20s,
       [](const Observed& seen) { return ExitedOrLogShows(seen, "connecting again"); },
       [](const Observed& seen) {
         EXPECT_TRUE(seen.LogShows("not registered after 2 s")) << seen.log;
         EXPECT_FALSE(seen.exitStatus);
       },
       {}},
      {"SaslIgnored", "sasl-user = acct\nsasl-password-env = SASL_SECRET\n",
       IgnoreCapabilitiesAndWelcome, 20s, [](const Observed& seen) { return !!seen.exitStatus; },
       [](const Observed& seen) {
         EXPECT_EQ(seen.exitStatus, 1);
         EXPECT_TRUE(seen.LogShows("without SASL")) << seen.log;
         EXPECT_EQ(seen.HeardCount("JOIN"), 0u);
       },
       {"SASL_SECRET=pw"}},
      {"AcceptAndCloseReconnectsWithSaneWaits", "reconnect-min = 1\nreconnect-max = 2\n",
       AcceptAndClose, 20s, [](const Observed& seen) { return seen.connections.size() >= 4; },
       [](const Observed& seen) {
         // Waits of 0.5-1 s, then 1-2 s: never closer than half a second.
         EXPECT_GE(seen.connections.size(), 4u);
         for (std::size_t i = 1; i < seen.connections.size(); ++i) {
           EXPECT_GE(seen.connections[i] - seen.connections[i - 1], 450ms) << "wait " << i;
         }
       },
       {}},
      {"ReconnectWaitOfNoTimeIsRefused", "reconnect-min = 0.0004\n", AcceptAndClose, 20s,
       [](const Observed& seen) { return !!seen.exitStatus; },
       [](const Observed& seen) {
         EXPECT_NE(seen.exitStatus.value_or(0), 0);
         EXPECT_TRUE(seen.LogShows("reconnect-min")) << seen.log;
         EXPECT_LE(seen.connections.size(), 1u);
       },
       {}},
      {"TlsToAPlainPort", "tls = yes\nconnect-timeout = 2\n", SayNothing, 20s,
       [](const Observed& seen) { return ExitedOrLogShows(seen, "connecting again"); },
       [](const Observed& seen) {
         EXPECT_TRUE(seen.LogShows("TLS handshake")) << seen.log;
         EXPECT_TRUE(seen.LogShows("plain")) << seen.log;
       },
       {}},
      {"PasswordLongerThanALine", "password-env = SERVER_SECRET\n", IgnoreCapabilitiesAndWelcome,
       20s, [](const Observed& seen) { return !!seen.exitStatus; },
       [](const Observed& seen) {
         EXPECT_EQ(seen.exitStatus, 1);
         EXPECT_TRUE(seen.LogShows("server password")) << seen.log;
         EXPECT_TRUE(seen.connections.empty());
       },
       {"SERVER_SECRET=" + std::string(600, 'p')}},
      {"ControlCharactersNeverReachTopicOrTerminal", "", ControlCharactersInCommands, 20s,
       [](const Observed& seen) { return seen.HeardCount("TOPIC") >= 1 && seen.HeardCount("NOTICE") >= 2; },
       [](const Observed& seen) {
         EXPECT_EQ(seen.HeardCount("TOPIC #room :A-5m-B"), 1u) << "formatting codes stay in the way";
         EXPECT_EQ(seen.HeardCount("TOPIC"), 1u);
         EXPECT_EQ(seen.HeardCount("NOTICE alice :[#room] Not run, the command holds a control character"),
                   2u);
         EXPECT_EQ(seen.log.find_first_of(std::string("\x1B\x07\r\0", 4)), std::string::npos)
             << seen.log;
       },
       {}},
      {"JoinFailuresAreLoggedAndRetried", "channels = #full, #banned\nreconnect-min = 1\n",
       RefuseJoins, 20s, [](const Observed& seen) { return seen.JoinCount("#full") >= 3; },
       [](const Observed& seen) {
         EXPECT_TRUE(seen.LogShows("cannot join #full: Cannot join channel (+l)")) << seen.log;
         EXPECT_GE(seen.JoinCount("#full"), 3u);
         EXPECT_EQ(seen.JoinCount("#banned"), 1u);
         EXPECT_EQ(seen.LogCount("#banned"), 1u) << seen.log;
       },
       {}},
      {"BurstRefusedForOpsGetsOneNotice", "", BurstRefusedForOps, 20s,
       [](const Observed& seen) { return seen.HeardCount("PONG :settled") >= 1; },
       [](const Observed& seen) {
         // Newer topics take the place of older ones still queued, so
         // between one and five go out; every one is refused.
         EXPECT_GE(seen.HeardCount("TOPIC"), 1u);
         EXPECT_LE(seen.HeardCount("TOPIC"), 5u);
         EXPECT_EQ(seen.HeardCount("NOTICE #room :Cannot change the topic"), 1u);
       },
       {}},
      {"DroppedLinesAreCountedNotEachLogged", "flood-burst = 1\nflood-interval = 10\n",
       CommandsFasterThanTheQueue, 20s,
       [](const Observed& seen) { return seen.HeardCount("PONG :settled") >= 1; },
       [](const Observed& seen) {
         EXPECT_GE(seen.LogCount("dropped"), 1u) << seen.log;
         EXPECT_LE(seen.LogCount("dropped"), 2u) << seen.log;
       },
       {}},
  };
  return rows;
}

class HostileServer : public testing::TestWithParam<HostileRow> {
 protected:
  // Runs the bot against the row's server until the row is done, the bot
  // exits, its memory passes the bound or the row's time is up.
  Observed Play(const HostileRow& row) {
    FakeIrcServer server(row.script);
    const std::string config = folder_.Write(
        "bot.ini", "[irc]\n"
                   "server = 127.0.0.1\n"
                   "port = " + std::to_string(server.port()) + "\n"
                   "nick = distbot\n"
                   "channels = #room\n"
                   "flood-burst = 10\n"
                   "flood-interval = 0.05\n"
                   "reconnect-min = 1\n"
                   "reconnect-max = 2\n" + row.settings);
    std::vector<std::string> environment = row.environment;
    // A small quarantine, so the sanitizer build's memory shows what the
    // bot holds rather than what it freed.
    environment.push_back("ASAN_OPTIONS=quarantine_size_mb=8");
    ChildProcess bot({DISTLINE_BINARY, "irc", "--config", config, "--store", folder_.path()},
                     folder_.path(), folder_.File("bot.log"), environment);
    Observed seen;
    const auto end = Clock::now() + row.runFor;
    while (Clock::now() < end) {
      seen.exitStatus = bot.Running() ? std::nullopt : bot.WaitForExit(0ms);
      if (seen.exitStatus) break;
      seen.connections = server.Connections();
      if (seen.baselineKb == 0 && !seen.connections.empty()) {
        seen.baselineKb = StatusKb(bot.pid(), "VmRSS:");
      }
      seen.peakKb = std::max(seen.peakKb, StatusKb(bot.pid(), "VmHWM:"));
      if (seen.baselineKb != 0 && seen.peakKb - seen.baselineKb > kGrowthBoundKb) break;
      seen.log = folder_.Read("bot.log");
      seen.heard = server.Heard();
      if (row.done && row.done(seen)) break;
      std::this_thread::sleep_for(50ms);
    }
    if (!seen.exitStatus) {
      seen.peakKb = std::max(seen.peakKb, StatusKb(bot.pid(), "VmHWM:"));
      bot.Stop(SIGKILL);
    }
    server.Stop();
    seen.connections = server.Connections();
    seen.heard = server.Heard();
    seen.log = folder_.Read("bot.log");
    return seen;
  }

  TempFolder folder_;
};

TEST_P(HostileServer, MemoryStaysFlatAndTheBotEndsAsDocumented) {
  const HostileRow& row = GetParam();
  const Observed seen = Play(row);
  RecordProperty("peak_kb", std::to_string(seen.peakKb));
  RecordProperty("baseline_kb", std::to_string(seen.baselineKb));
  std::cout << row.name << ": memory " << seen.baselineKb << " kB at the first connection, peak "
            << seen.peakKb << " kB\n";
  if (seen.baselineKb != 0) {
    EXPECT_LE(seen.peakKb - seen.baselineKb, kGrowthBoundKb)
        << "the bot grew from " << seen.baselineKb << " kB to " << seen.peakKb << " kB";
  }
  row.check(seen);
  if (HasFailure()) std::cerr << "---- bot log (first 4000 bytes) ----\n" << seen.log.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileServer, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<HostileRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace distline::irc::e2e

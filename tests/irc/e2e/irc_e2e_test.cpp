// The bot against a real IRC server: Debian's ngIRCd on 127.0.0.1, a player
// scripted by the test, and `distline irc` as a user runs it, with the real
// libdistance.so and its store file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "host/core/history_format.h"
#include "tests/irc/e2e/child_process.h"
#include "tests/irc/e2e/ngircd_server.h"
#include "tests/irc/e2e/scripted_client.h"

namespace distline::irc::e2e {
namespace {

constexpr const char* kBot = "distbot";

// アリス-5m-ボブ in Shift-JIS and in ISO-2022-JP.
const std::string kAliceBobCp932 = "\x83\x41\x83\x8A\x83\x58-5m-\x83\x7B\x83\x75";
const std::string kAliceBobJis = "\x1B$B%\"%j%9\x1B(B-5m-\x1B$B%\\%V\x1B(B";

// A line of exactly `length` bytes in the normal form the library writes
// (A-1m-B-1m-...), and a shorter way to type it (gaps without "m").
struct LongLine {
  std::string normal;
  std::string typed;
};

LongLine LineOfLength(std::size_t length) {
  LongLine line;
  // Labels of two letters (AA, AB, ...), each once: a map names every
  // character once.
  const std::size_t gaps = (length - 1) / 6;
  for (std::size_t i = 0; i < gaps; ++i) {
    const std::string label{static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26)};
    line.normal += label + "-1m-";
    line.typed += label + "-1-";
  }
  const std::string last(length - line.normal.size(), 'z');
  line.normal += last;
  line.typed += last;
  return line;
}

class IrcEndToEnd : public testing::Test {
 protected:
  void TearDown() override {
    if (bot_ && bot_->Running()) {
      EXPECT_EQ(StopBot(), 0) << "the bot did not leave cleanly";
    }
    if (HasFailure()) {
      std::cerr << "---- bot log ----\n" << folder_.Read("bot.log");
      if (player_) std::cerr << "---- player's transcript ----\n" << player_->Transcript();
      if (server_) std::cerr << "---- server ----\n" << server_->Output();
    }
  }

  void StartServer(ServerOptions options = {}) {
    server_ = std::make_unique<NgircdServer>(options);
  }

  // The bot with the test settings and `extra` lines of its [irc] section.
  void StartBot(const std::string& extra, std::vector<std::string> environment = {}) {
    const std::string config = folder_.Write(
        "bot.ini", "[irc]\n"
                   "server = 127.0.0.1\n"
                   "port = " + std::to_string(server_->port()) + "\n"
                   "nick = " + std::string(kBot) + "\n"
                   "user = distbot\n" + flood_ +
                   "reconnect-min = 1\n"
                   "reconnect-max = 2\n"
                   "verbose = yes\n" + extra + "\n");
    bot_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{DISTLINE_BINARY, "irc", "--config", config, "--store",
                                 folder_.path()},
        folder_.path(), folder_.File("bot.log"), std::move(environment));
  }

  int StopBot(int signal = SIGTERM) { return bot_->Stop(signal); }

  // Waits until the bot's log holds `text`.
  bool LogShows(const std::string& text) { return LogShowsIn("bot.log", text); }

  bool LogShowsIn(const std::string& file, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (folder_.Read(file).find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // The player opens `channel`, the bot joins it and gets operator status.
  void PlayIn(const std::string& channel, const std::string& extra = "") {
    player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
    player_->Join(channel);
    StartBot("channels = " + channel + "\n" + extra);
    GiveOps(channel, kBot);
  }

  void GiveOps(const std::string& channel, const std::string& nick) {
    const auto joined = player_->WaitFor(Is("JOIN", nick));
    ASSERT_TRUE(joined) << "the bot did not join " << channel;
    botPrefix_ = joined->prefix;
    player_->Send("MODE " + channel + " +o " + nick);
    ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester", channel)));
  }

  // The line the store holds for `channel`, or nothing.
  std::optional<std::string> Stored(const std::string& channel) {
    std::istringstream store(folder_.Read("distance.ini"));
    for (std::string line; std::getline(store, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with(channel + "=")) return line.substr(channel.size() + 1);
    }
    return std::nullopt;
  }

  // Waits until the store holds `expected` for `channel` (nothing: no line).
  ::testing::AssertionResult StoreBecomes(const std::string& channel,
                                          const std::optional<std::string>& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (Stored(channel) != expected) {
      if (std::chrono::steady_clock::now() > deadline) {
        return ::testing::AssertionFailure()
               << "the store holds " << Stored(channel).value_or("(nothing)") << " for "
               << channel << ", not " << expected.value_or("(nothing)");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionSuccess();
  }

  // Says `text` in `channel` and returns what the bot answers: in the
  // channel (a new map, the answer to a query) or to the player alone (a
  // refusal, the help). An answer to the player alone begins with the
  // channel in brackets, which is checked and taken off.
  Message Command(const std::string& channel, const std::string& text) {
    player_->Send("PRIVMSG " + channel + " :" + text);
    auto answer = player_->WaitFor([&channel](const Message& message) {
      return (message.command == "TOPIC" || message.command == "NOTICE") &&
             PrefixNick(message.prefix) == kBot &&
             (message.Param(0) == channel || !message.Param(0).starts_with('#'));
    });
    if (!answer) {
      ADD_FAILURE() << "no answer to " << text;
      return {};
    }
    if (!answer->Param(0).starts_with('#') && answer->params.size() > 1) {
      const std::string prefix = "[" + channel + "] ";
      EXPECT_TRUE(answer->params[1].starts_with(prefix)) << answer->params[1];
      if (answer->params[1].starts_with(prefix)) answer->params[1].erase(0, prefix.size());
    }
    return *answer;
  }

  // The topic `channel` shows now, as the server tells `client` ("" for none).
  std::string ShownTopic(ScriptedClient& client, const std::string& channel) {
    client.Send("TOPIC " + channel);
    const auto reply = client.WaitFor([&channel](const Message& message) {
      return (message.command == "332" || message.command == "331") &&
             message.Param(1) == channel;
    });
    if (!reply) {
      ADD_FAILURE() << "no topic reply for " << channel;
      return {};
    }
    return reply->command == "332" ? std::string(reply->Param(2)) : std::string();
  }

  // Waits until the bot sets the topic of `channel` to `expected`; the
  // topics it sets on the way are the ones `client` saw.
  ::testing::AssertionResult TopicBecomes(ScriptedClient& client, const std::string& channel,
                                          const std::string& expected,
                                          std::vector<std::string>* seen = nullptr) {
    for (;;) {
      const auto topic = client.WaitFor(Is("TOPIC", kBot, channel), std::chrono::seconds(20));
      if (!topic) {
        return ::testing::AssertionFailure() << "the bot never set the topic to " << expected;
      }
      if (seen != nullptr) seen->emplace_back(topic->Param(1));
      if (topic->Param(1) == expected) return ::testing::AssertionSuccess();
    }
  }

  // The bot's flood settings: quick ones unless a test plays at the defaults.
  std::string flood_ = "flood-burst = 10\nflood-interval = 0.05\n";
  TempFolder folder_;
  std::unique_ptr<NgircdServer> server_;
  std::unique_ptr<ChildProcess> bot_;
  std::unique_ptr<ScriptedClient> player_;
  std::string botPrefix_;
};

TEST_F(IrcEndToEnd, CommandsTopicsAndTheStoreStayInStep) {
  StartServer();
  PlayIn("#room");

  Message answer = Command("#room", "!set,A-5m-B");
  EXPECT_EQ(answer.command, "TOPIC");
  EXPECT_EQ(answer.Param(1), "A-5m-B");
  EXPECT_TRUE(StoreBecomes("#room", "A-5m-B"));

  answer = Command("#room", "!right,10,A and the rest is not read");
  EXPECT_EQ(answer.Param(1), "B-5m-A");
  EXPECT_TRUE(StoreBecomes("#room", "B-5m-A"));

  answer = Command("#room", "!dist,A,B");
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_EQ(answer.Param(0), "#room");
  EXPECT_EQ(answer.Param(1), "A ↔ B: 5 m");

  // A topic a player sets is stored, and the next command works on it.
  player_->Send("TOPIC #room :C-3m-D");
  EXPECT_TRUE(StoreBecomes("#room", "C-3m-D"));
  EXPECT_EQ(Command("#room", "!add,1,E").Param(1), "C-1m-E-2m-D");

  // Chat, unknown triggers and private messages call nothing: the next
  // answer is the one to the next command. A command sent to the bot
  // alone is told where commands work.
  player_->Send("PRIVMSG #room :hello everyone");
  player_->Send("PRIVMSG #room :!nope,1,C");
  player_->Send("PRIVMSG distbot :hello");
  player_->Send("PRIVMSG distbot :!set,X-1m-Y");
  const auto told = player_->NextFrom(kBot, "tester");
  ASSERT_TRUE(told);
  EXPECT_EQ(told->Param(1), "Commands work in a channel I play in; here I answer only !help");
  EXPECT_EQ(Command("#room", "!dist,C,D").Param(1), "C ↔ D: 3 m");

  EXPECT_EQ(Command("#room", "#設定,アリス-5m-ボブ").Param(1), "アリス-5m-ボブ");
  EXPECT_TRUE(StoreBecomes("#room", kAliceBobCp932));

  // A topic removed entirely removes the stored line.
  player_->Send("TOPIC #room :");
  EXPECT_TRUE(StoreBecomes("#room", std::nullopt));
}

TEST_F(IrcEndToEnd, UnmappableTextGetsANoticeAndNoCall) {
  StartServer();
  PlayIn("#room");
  Command("#room", "!set,A-5m-B");
  const Message answer = Command("#room", "!set,A-5m-😀");
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_NE(answer.Param(1).find("U+1F600"), std::string_view::npos) << answer.Param(1);
  EXPECT_EQ(Command("#room", "!dist,A,B").Param(1), "A ↔ B: 5 m");
  EXPECT_EQ(Stored("#room"), "A-5m-B");
}

// Commands as players type them: blanks after commas, and the full-width
// forms of a Japanese input method.
TEST_F(IrcEndToEnd, ForgivingInputMovesAsTyped) {
  StartServer();
  PlayIn("#room");
  Command("#room", "!set,Alice-5m-Bob");
  const std::pair<const char*, const char*> rows[] = {
      {"!left, 3, Bob", "Alice-2m-Bob"},
      {"＃左，３，Bob", "Bob-1m-Alice"},
      {"!right , 4 ,  Bob and more", "Alice-3m-Bob"},
  };
  for (const auto& [command, topic] : rows) {
    SCOPED_TRACE(command);
    const Message answer = Command("#room", command);
    EXPECT_EQ(answer.command, "TOPIC");
    EXPECT_EQ(answer.Param(1), topic);
  }
  EXPECT_EQ(Stored("#room"), "Alice-3m-Bob");
}

// The help in both languages, from the trigger table, in whole items.
TEST_F(IrcEndToEnd, HelpListsTheCommands) {
  StartServer();
  PlayIn("#room");
  Message answer = Command("#room", "!help");
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_TRUE(answer.Param(1).starts_with("Commands (a label left out is the one you play, else "
                                           "your nick's first two bytes) | !set,Orc-5m-[Bob/Ann]-"
                                           "2m-Eve: set the whole line (also #設定)"))
      << answer.Param(1);
  std::string help(answer.Param(1));
  // The help ends with the turn order's last word.
  while (help.find("!end: ") == std::string::npos) {
    const auto next = player_->NextFrom(kBot, "tester");
    ASSERT_TRUE(next && next->command == "NOTICE") << help;
    help += " | " + std::string(next->Param(1));
  }
  EXPECT_NE(help.find("!left,5,Bob: move a label towards the start of the line (also #左)"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("!undo: take back the last change of the map; again to redo it (also "
                      "#取消)"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("!next: pass the turn on; after the last, the next round starts (also #次)"),
            std::string::npos)
      << help;
  answer = Command("#room", "#ヘルプ");
  EXPECT_TRUE(answer.Param(1).starts_with("Commands")) << answer.Param(1);
}

// !map answers with the picture of the channel's map: names, ruler and
// positions, one NOTICE each, in the channel's language.
TEST_F(IrcEndToEnd, MapShowsThePicture) {
  StartServer();
  PlayIn("#room");
  const Message none = Command("#room", "!map");
  EXPECT_EQ(none.command, "NOTICE");
  EXPECT_EQ(none.Param(1), "No map here: start one with !set,A-5m-B");
  EXPECT_EQ(Command("#room", "!set,Orc-5m-[Bob/Ann]-2m-Eve").command, "TOPIC");
  const Message names = Command("#room", "!map");
  EXPECT_EQ(names.command, "NOTICE");
  EXPECT_EQ(names.Param(1), "Orc                                      [Bob/Ann]       Eve");
  const auto ruler = player_->NextFrom(kBot, "#room");
  ASSERT_TRUE(ruler);
  EXPECT_EQ(ruler->Param(1), "|-------------------5m-------------------|------2m-------|");
  const auto positions = player_->NextFrom(kBot, "#room");
  ASSERT_TRUE(positions);
  EXPECT_EQ(positions->Param(1), "0                                        5               7");
}

// After a burst of answers, the picture of !map still arrives as three
// consecutive lines, however much chat the channel has meanwhile.
TEST_F(IrcEndToEnd, MapAfterABurstArrivesInOnePiece) {
  flood_.clear();  // the default pacing
  StartServer();
  PlayIn("#room");
  ScriptedClient chatter(server_->port(), "chatter");
  chatter.Join("#room");
  EXPECT_EQ(Command("#room", "!set,Orc-5m-Bob").command, "TOPIC");
  for (int i = 0; i < 4; ++i) player_->Send("PRIVMSG #room :!dist,Orc,Bob");
  player_->Send("PRIVMSG #room :!map");
  std::vector<std::string> heard;  // the bot's picture lines and the chat, as they came
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  // Chat every 200 ms, as a lively table has it.
  int chat = 0;
  auto nextChat = std::chrono::steady_clock::now();
  while (std::count_if(heard.begin(), heard.end(),
                       [](const std::string& line) { return line.starts_with("map "); }) < 3 &&
         std::chrono::steady_clock::now() < deadline) {
    if (std::chrono::steady_clock::now() >= nextChat) {
      chatter.Send("PRIVMSG #room :chat " + std::to_string(chat++));
      nextChat += 200ms;
    }
    const auto line = player_->WaitFor(
        [](const Message& message) {
          return message.command == "PRIVMSG" ||
                 (message.command == "NOTICE" && PrefixNick(message.prefix) == kBot);
        },
        50ms);
    if (!line) continue;
    const bool picture = line->command == "NOTICE" &&
                         line->Param(1).find("↔") == std::string_view::npos;
    heard.push_back((picture ? "map " : "other ") + std::string(line->Param(1)));
  }
  const auto first = std::find_if(heard.begin(), heard.end(), [](const std::string& line) {
    return line.starts_with("map ");
  });
  ASSERT_LE(std::distance(first, heard.end()), 3) << testing::PrintToString(heard);
  ASSERT_EQ(std::distance(first, heard.end()), 3) << testing::PrintToString(heard);
  for (auto line = first; line != heard.end(); ++line) {
    EXPECT_TRUE(line->starts_with("map ")) << testing::PrintToString(heard);
  }
}

TEST_F(IrcEndToEnd, MapInJapanese) {
  StartServer();
  PlayIn("#room", "language = ja");
  EXPECT_EQ(Command("#room", "#地図").Param(1),
            "このチャンネルには距離線がありません。#設定,A-5m-B のように始めてください");
  EXPECT_EQ(Command("#room", "#設定,ゴブリン-10m-[太郎/花子]").command, "TOPIC");
  EXPECT_EQ(Command("#room", "＃地図").Param(1),
            "ゴブリン                                         [太郎/花子]");
  const auto ruler = player_->NextFrom(kBot, "#room");
  ASSERT_TRUE(ruler);
  EXPECT_EQ(ruler->Param(1), "|----------------------10m-----------------------|");
  const auto positions = player_->NextFrom(kBot, "#room");
  ASSERT_TRUE(positions);
  EXPECT_EQ(positions->Param(1), "0                                                10");
}

// A refusal says what was wrong, and nothing is published.
TEST_F(IrcEndToEnd, CommandsThatCannotWorkAreRefused) {
  StartServer();
  PlayIn("#room");
  Command("#room", "!set,Alice-5m-Carol");
  const std::pair<const char*, const char*> rows[] = {
      {"!left,5,Nobody", "Not run: \"Nobody\" is not on the map"},
      {"!melee,Nobody", "Not run: \"Nobody\" is not on the map"},
      {"!del,Nobody", "Not run: \"Nobody\" is not on the map"},
      {"!dist,Nobody,Carol", "Not run: \"Nobody\" is not on the map"},
      {"!range,10",
       "Not run: no label was given, so your nick's first two bytes \"te\" were used, and they "
       "are not on the map; name a label (e.g. !range,10,Bob)"},
      {"!add,abc,Z", "Not run: \"abc\" is not a whole number of metres (e.g. !add,10,Orc)"},
      {"!left,x,Alice", "Not run: \"x\" is not a whole number of metres (e.g. !left,5,Bob)"},
      {"!left, 3, alice", "Not run: \"alice\" is not on the map; did you mean \"Alice\"?"},
      {"!add,3,[",
       "Not run: \"[\" cannot be a label: [ and ] mark melee groups; form one with !melee and "
       "break it up with !release"},
      {"!left,3,]",
       "Not run: \"]\" cannot be a label: [ and ] mark melee groups; form one with !melee and "
       "break it up with !release"},
  };
  for (const auto& [command, notice] : rows) {
    SCOPED_TRACE(command);
    const Message answer = Command("#room", command);
    EXPECT_EQ(answer.command, "NOTICE");
    EXPECT_EQ(answer.Param(1), notice);
  }
  EXPECT_EQ(Stored("#room"), "Alice-5m-Carol");
  EXPECT_EQ(Command("#room", "!dist,Alice,Carol").Param(1), "Alice ↔ Carol: 5 m");
}

// Labels CP932 keeps as other characters are named as the player typed
// them: "¥" is stored as "\", "—" as "―", "〜" as "～".
TEST_F(IrcEndToEnd, LabelsAreNamedAsTyped) {
  StartServer();
  PlayIn("#room");
  EXPECT_EQ(Command("#room", "!set,Orc-10m-Bob").Param(1), "Orc-10m-Bob");
  EXPECT_EQ(Command("#room", "!add,3,¥").Param(1), "Orc-3m-\\-7m-Bob");
  EXPECT_EQ(Command("#room", "!dist,¥,Bob").Param(1), "\\ ↔ Bob: 7 m");
  EXPECT_EQ(Command("#room", "!add,4,—").Param(1), "Orc-3m-\\-1m-―-6m-Bob");
  EXPECT_EQ(Command("#room", "!add,5,〜").Param(1), "Orc-3m-\\-1m-―-1m-～-5m-Bob");
  EXPECT_EQ(Command("#room", "!right,5,—").Param(1), "Orc-3m-\\-2m-～-4m-―-1m-Bob");
  EXPECT_EQ(Command("#room", "!del,〜").Param(1), "Orc-3m-\\-6m-―-1m-Bob");
  EXPECT_TRUE(StoreBecomes("#room", "Orc-3m-\\-6m-\x81\x5C-1m-Bob"));
}

// Every notice of the bot in Japanese, also the details from below.
TEST_F(IrcEndToEnd, JapaneseNotices) {
  StartServer();
  PlayIn("#room", "language = ja");
  Command("#room", "!set,アリス-5m-ボブ");
  const std::pair<const char*, const char*> rows[] = {
      {"!set,A-5m-😀",
       "Shift-JIS で書けない文字があるため、実行しません: \"😀\" (U+1F600) は CP932 で書けない"
       "文字です"},
      {"#距離,ゴブ,ボブ", "実行しません: \"ゴブ\" は距離線にいません"},
      {"#左,x,アリス", "実行しません: \"x\" はメートル数 (整数) ではありません (例 #左,5,Bob)"},
  };
  for (const auto& [command, notice] : rows) {
    SCOPED_TRACE(command);
    const Message answer = Command("#room", command);
    EXPECT_EQ(answer.command, "NOTICE");
    EXPECT_EQ(answer.Param(1), notice);
  }
  const Message help = Command("#room", "#ヘルプ");
  EXPECT_TRUE(help.Param(1).starts_with("コマンド一覧 (ラベルを省くと、演じると決めたラベル、"
                                        "なければニックの先頭2バイトになります) "
                                        "| #設定,Orc-5m-[Bob/Ann]-2m-Eve: 距離線を丸ごと設定する "
                                        "(別名 !set)"))
      << help.Param(1);
}

// What is meant for one player reaches that player alone: another player
// in the channel sees the map and the answers to queries, and nothing of
// the refusals and the help.
TEST_F(IrcEndToEnd, AnswersForOnePlayerReachOnlyThem) {
  StartServer();
  PlayIn("#room");
  ScriptedClient watcher(server_->port(), "watcher");
  watcher.Join("#room");
  EXPECT_EQ(Command("#room", "!set,Orc-7m-Bob-20m-Ann").Param(1), "Orc-7m-Bob-20m-Ann");

  const std::pair<const char*, const char*> told[] = {
      {"!del,Nobody", "Not run: \"Nobody\" is not on the map"},
      {"!left, x, Orc", "Not run: \"x\" is not a whole number of metres (e.g. !left,5,Bob)"},
      {"!right,0,Orc", "Nothing changed: the map stays as it is"},
  };
  for (const auto& [command, notice] : told) {
    SCOPED_TRACE(command);
    const Message answer = Command("#room", command);
    EXPECT_EQ(answer.command, "NOTICE");
    EXPECT_EQ(answer.Param(0), "tester");
    EXPECT_EQ(answer.Param(1), notice);
  }
  // The help, asked in the channel and of the bot itself.
  for (const char* asked : {"PRIVMSG #room :!help", "PRIVMSG distbot :!help"}) {
    SCOPED_TRACE(asked);
    player_->Send(asked);
    const auto help = player_->NextFrom(kBot, "tester");
    ASSERT_TRUE(help);
    const std::string channel = std::string(asked).starts_with("PRIVMSG #") ? "[#room] " : "";
    EXPECT_TRUE(help->Param(1).starts_with(channel + "Commands (a label left out"))
        << help->Param(1);
    while (player_->NextFrom(kBot, "tester", std::chrono::milliseconds(300))) {
    }
  }

  const std::pair<const char*, const char*> shown[] = {
      {"!dist,Orc,Bob", "Orc ↔ Bob: 7 m"},
      {"!range,10,Bob", "Within 10 m of Bob: Orc"},
      {"!range,30,Orc", "Within 30 m of Orc: Bob, Ann"},
      {"!range,3,Ann", "Within 3 m of Ann: nobody"},
  };
  for (const auto& [command, notice] : shown) {
    SCOPED_TRACE(command);
    const Message answer = Command("#room", command);
    EXPECT_EQ(answer.Param(0), "#room");
    EXPECT_EQ(answer.Param(1), notice);
  }
  // The other player's first notice from the bot is the first answer to a
  // query: nothing of the refusals or the help reached them.
  const auto first = watcher.WaitFor(Is("NOTICE", kBot));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Param(0), "#room");
  EXPECT_EQ(first->Param(1), "Orc ↔ Bob: 7 m");
  EXPECT_EQ(watcher.Transcript().find("NOTICE tester"), std::string::npos);
}

// A channel with a section of its own speaks its language; the bot's
// other channels keep the bot's.
TEST_F(IrcEndToEnd, QueryAnswersInTheChannelsLanguage) {
  StartServer();
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#room");
  player_->Join("#heya");
  StartBot("channels = #room, #heya\n[#heya]\nlanguage = ja");
  // Both channels may come on one JOIN line, and their JOINs in any order.
  std::set<std::string> joined;
  while (joined.size() < 2) {
    const auto join = player_->WaitFor(Is("JOIN", kBot));
    ASSERT_TRUE(join) << "the bot did not join both channels";
    joined.emplace(join->Param(0));
  }
  for (const char* channel : {"#room", "#heya"}) {
    player_->Send("MODE " + std::string(channel) + " +o " + kBot);
    ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester", channel)));
  }
  EXPECT_EQ(Command("#heya", "#設定,オーク-7m-ボブ").Param(1), "オーク-7m-ボブ");
  EXPECT_EQ(Command("#room", "!set,Orc-7m-Bob").Param(1), "Orc-7m-Bob");
  const struct {
    const char* channel;
    const char* command;
    const char* target;
    const char* notice;
  } rows[] = {
      {"#heya", "#距離,オーク,ボブ", "#heya", "距離 オーク–ボブ: 7m"},
      {"#heya", "＃範囲，１０，ボブ", "#heya", "範囲 ボブ から 10m 以内: オーク"},
      {"#heya", "#範囲,1,ボブ", "#heya", "範囲 ボブ から 1m 以内: なし"},
      {"#heya", "#削除,ゴブ", "tester", "実行しません: \"ゴブ\" は距離線にいません"},
      {"#room", "!dist,Orc,Bob", "#room", "Orc ↔ Bob: 7 m"},
      {"#room", "!del,Gob", "tester", "Not run: \"Gob\" is not on the map"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    const Message answer = Command(row.channel, row.command);
    EXPECT_EQ(answer.command, "NOTICE");
    EXPECT_EQ(answer.Param(0), row.target);
    EXPECT_EQ(answer.Param(1), row.notice);
  }
}

TEST_F(IrcEndToEnd, KickedBotJoinsAgainAfterTheSetWait) {
  StartServer();
  PlayIn("#room", "rejoin-after = 1");
  Command("#room", "!set,A-5m-B");
  const auto kickedAt = std::chrono::steady_clock::now();
  player_->Send("KICK #room distbot :out");
  ASSERT_TRUE(player_->WaitFor(Is("KICK", "tester", "#room")));
  ASSERT_TRUE(player_->WaitFor(Is("JOIN", kBot), std::chrono::seconds(5)))
      << "the bot did not come back";
  EXPECT_GE(std::chrono::steady_clock::now() - kickedAt, std::chrono::milliseconds(900));
  EXPECT_TRUE(LogShows("kicked from #room by tester (out); joining again in 1 s"));
  player_->Send("MODE #room +o distbot");
  ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester")));
  EXPECT_EQ(Command("#room", "!right,1,A").Param(1), "A-4m-B");
}

// Kicked from a +t channel of language ja, the bot comes back without
// operator status: one NOTICE at the rejoin says it cannot set the topic
// and how to fix it, in Japanese; the first move after it is refused to its
// player alone, with no second NOTICE in the channel; once an operator
// gives the bot op again, moves are published.
TEST_F(IrcEndToEnd, KickedBotBackWithoutOpsOnALockedTopicSaysSoOnce) {
  StartServer();
  PlayIn("#battle", "rejoin-after = 1\n[#battle]\nlanguage = ja");
  player_->Send("MODE #battle +t");
  ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester", "#battle")));
  EXPECT_EQ(Command("#battle", "#設定,A-5m-B").Param(1), "A-5m-B");
  player_->Send("KICK #battle distbot :out");
  ASSERT_TRUE(player_->WaitFor(Is("JOIN", kBot), std::chrono::seconds(5)));
  const auto told = player_->NextFrom(kBot, "#battle");
  ASSERT_TRUE(told);
  EXPECT_EQ(told->command, "NOTICE");
  EXPECT_EQ(told->Param(1),
            "ボットはチャンネルオペレータ権限なしで戻りました。#battle のトピックはオペレータしか"
            "変えられない (+t) ため、ボットに権限を与えるか (/mode #battle +o distbot)、モードを "
            "-t にする (/mode #battle -t) まで、移動は反映されません");
  const Message refused = Command("#battle", "#左,1,B");
  EXPECT_EQ(refused.command, "NOTICE");
  EXPECT_EQ(refused.Param(0), "tester") << "to the player alone";
  EXPECT_EQ(refused.Param(1),
            "実行しません: ボットは #battle のトピックを変えられません。ボットにチャンネルオペレータ"
            "権限を与えるか、モードを -t にしてください");
  EXPECT_EQ(Stored("#battle"), "A-5m-B");
  player_->Send("MODE #battle +o distbot");
  ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester", "#battle")));
  const Message moved = Command("#battle", "#左,1,B");
  EXPECT_EQ(moved.command, "TOPIC") << "no second notice came before the move: "
                                    << moved.Param(1);
  EXPECT_EQ(moved.Param(1), "A-4m-B");
  EXPECT_EQ(folder_.Read("bot.log").find(" 482 "), std::string::npos)
      << "no TOPIC for the server to refuse";
}

// A kick takes back the TOPIC still waiting (default pacing); after the
// rejoin the channel shows an older map the bot set, and the newest line
// goes out.
TEST_F(IrcEndToEnd, KickedBotPublishesTheNewestLineAfterTheRejoin) {
  flood_ = "flood-burst = 1\nflood-interval = 4\n";  // the moves' TOPIC waits
  StartServer();
  PlayIn("#room", "rejoin-after = 1");
  EXPECT_EQ(Command("#room", "!set,A-10m-B").Param(1), "A-10m-B");
  for (int i = 0; i < 5; ++i) player_->Send("PRIVMSG #room :!right,1,B");
  ASSERT_TRUE(StoreBecomes("#room", "A-15m-B"));
  player_->Send("KICK #room distbot :out");
  ASSERT_TRUE(player_->WaitFor(Is("JOIN", kBot), std::chrono::seconds(5)));
  EXPECT_TRUE(TopicBecomes(*player_, "#room", "A-15m-B"));
  EXPECT_TRUE(LogShows("#room shows an older map the bot set"));
  EXPECT_EQ(Stored("#room"), "A-15m-B");
  EXPECT_EQ(folder_.Read("bot.log").find(" 442 "), std::string::npos)
      << "no TOPIC after the kick";
}

// Moves whose topics never went out (a bot told to QUIT at once) are not
// lost: the next start finds the bot's older topic in the channel and
// publishes the stored line.
TEST_F(IrcEndToEnd, RestartPublishesTheMovesThatNeverWentOut) {
  flood_.clear();
  StartServer();
  PlayIn("#room", "leave-timeout = 0");
  EXPECT_EQ(Command("#room", "!set,Orc-10m-Bob | round 2").Param(1), "Orc-10m-Bob | round 2");
  for (int i = 0; i < 6; ++i) {
    player_->Send("PRIVMSG #room :!right,1,Bob");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(StoreBecomes("#room", "Orc-16m-Bob"));
  EXPECT_EQ(StopBot(SIGTERM), 0);
  ASSERT_TRUE(player_->WaitFor(Is("QUIT", kBot)));
  EXPECT_NE(ShownTopic(*player_, "#room"), "Orc-16m-Bob | round 2");
  StartBot("channels = #room");
  EXPECT_TRUE(TopicBecomes(*player_, "#room", "Orc-16m-Bob | round 2"));
  EXPECT_EQ(Stored("#room"), "Orc-16m-Bob");
}

TEST_F(IrcEndToEnd, KickedBotStaysOutWithRejoinAfterZero) {
  StartServer();
  PlayIn("#room", "rejoin-after = 0");
  player_->Send("KICK #room distbot :out");
  ASSERT_TRUE(player_->WaitFor(Is("KICK", "tester", "#room")));
  EXPECT_TRUE(LogShows("staying out (rejoin-after = 0)"));
  EXPECT_FALSE(player_->WaitFor(Is("JOIN", kBot), std::chrono::milliseconds(1500)));
}

TEST_F(IrcEndToEnd, InvitationsAreTakenAsTheSettingsSay) {
  StartServer();
  PlayIn("#room", "accept-invites = no");
  player_->Join("#elsewhere");
  player_->Send("INVITE distbot #elsewhere");
  EXPECT_TRUE(LogShows("ignored an invitation to #elsewhere by tester"));
  // The inviter is told why, once for a flood of invitations.
  for (int i = 0; i < 5; ++i) player_->Send("INVITE distbot #elsewhere");
  const auto why = player_->NextFrom(kBot, "tester");
  ASSERT_TRUE(why);
  EXPECT_EQ(why->Param(1),
            "I am not joining #elsewhere: I play only in the channels my settings name");
  EXPECT_FALSE(player_->WaitFor(Is("JOIN", kBot), std::chrono::milliseconds(500)));
  EXPECT_EQ(player_->Transcript().find("NOTICE tester :I am not joining"),
            player_->Transcript().rfind("NOTICE tester :I am not joining"));

  // A configured channel the bot is not in is joined on an invitation.
  player_->Send("KICK #room distbot :out");
  ASSERT_TRUE(player_->WaitFor(Is("KICK", "tester", "#room")));
  player_->Send("INVITE distbot #room");
  const auto joined = player_->WaitFor(Is("JOIN", kBot), std::chrono::seconds(5));
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->Param(0), "#room");
}

TEST_F(IrcEndToEnd, AcceptedInvitationIsPlayedIn) {
  StartServer();
  PlayIn("#room", "accept-invites = yes");
  player_->Join("#guest");
  player_->Send("INVITE distbot #guest");
  const auto joined = player_->WaitFor(Is("JOIN", kBot, "#guest"));
  ASSERT_TRUE(joined);
  player_->Send("MODE #guest +o distbot");
  ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester", "#guest")));
  EXPECT_EQ(Command("#guest", "!set,G-2m-H").Param(1), "G-2m-H");
  EXPECT_TRUE(StoreBecomes("#guest", "G-2m-H"));
}

TEST_F(IrcEndToEnd, JoiningTakesTheTopicIntoTheStore) {
  StartServer();
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#topic");
  player_->Join("#bare");
  player_->Send("TOPIC #topic :P-2m-Q");
  ASSERT_TRUE(player_->WaitFor(Is("TOPIC", "tester")));
  folder_.Write("distance.ini",
                "[Distance]\r\n#topic=OLD-1m-X\r\n#bare=STALE-1m-Y\r\n#other=KEEP-1m-Z\r\n");

  StartBot("channels = #topic, #bare");
  EXPECT_TRUE(StoreBecomes("#topic", "P-2m-Q"));
  // A channel without a topic, and nothing to show that a person cleared
  // it (the bot knows no last contact with it): the stored map wins.
  EXPECT_TRUE(TopicBecomes(*player_, "#bare", "STALE-1m-Y"));
  EXPECT_EQ(Stored("#bare"), "STALE-1m-Y");
  EXPECT_EQ(Stored("#other"), "KEEP-1m-Z");
}

TEST_F(IrcEndToEnd, Iso2022JpChannel) {
  StartServer();
  PlayIn("#jis", "encoding = iso-2022-jp");
  // #設定,アリス-5m-ボブ
  Message answer = Command("#jis", "#\x1B$B@_Dj\x1B(B," + kAliceBobJis);
  EXPECT_EQ(answer.command, "TOPIC");
  EXPECT_EQ(answer.Param(1), kAliceBobJis);  // back in ASCII at the end
  EXPECT_TRUE(StoreBecomes("#jis", kAliceBobCp932));
  // #距離,アリス,ボブ
  answer = Command("#jis", "#\x1B$B5wN%\x1B(B,\x1B$B%\"%j%9\x1B(B,\x1B$B%\\%V\x1B(B");
  EXPECT_EQ(answer.command, "NOTICE");
  // The answer names the labels; its arrow is no JIS character, so it
  // goes out in plain marks.
  EXPECT_EQ(answer.Param(1), "\x1B$B%\"%j%9\x1B(B <-> \x1B$B%\\%V\x1B(B: 5 m");
}

TEST_F(IrcEndToEnd, TopicThatTheServerWouldCutIsNeverSent) {
  StartServer();
  PlayIn("#long");
  // ngIRCd announces TOPICLEN=490 but cuts every line at 510 bytes, and the
  // topic comes back behind the bot's prefix.
  const std::size_t relayed = 510 - (1 + botPrefix_.size() + std::string(" TOPIC #long :").size());
  const std::size_t onJoin =
      510 - std::string(":").size() - std::string(kServerName).size() -
      std::string(" 332 distbot #long :").size();
  const std::size_t limit = std::min({std::size_t{490}, relayed, onJoin});

  const LongLine fits = LineOfLength(limit);
  Message answer = Command("#long", "!set," + fits.typed);
  EXPECT_EQ(answer.command, "TOPIC");
  EXPECT_EQ(answer.Param(1), fits.normal);  // whole, not cut
  EXPECT_TRUE(StoreBecomes("#long", fits.normal));

  const LongLine tooLong = LineOfLength(limit + 1);
  answer = Command("#long", "!set," + tooLong.typed);
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_TRUE(answer.Param(1).starts_with("The map is too long for the topic")) << answer.Param(1);
  EXPECT_EQ(Stored("#long"), fits.normal);
}

TEST_F(IrcEndToEnd, WithoutOperatorStatusTheBotSaysSo) {
  StartServer();
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#ops");
  player_->Send("MODE #ops +t");
  StartBot("channels = #ops");
  ASSERT_TRUE(player_->WaitFor(Is("JOIN", kBot)));
  const Message answer = Command("#ops", "!set,A-5m-B");
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_EQ(answer.Param(1),
            "Cannot change the topic, so the last moves are lost (the channel has no map): give "
            "the bot channel-operator status or set the channel mode -t, then repeat them");
  EXPECT_EQ(Stored("#ops"), std::nullopt);
}

// A move the server refused never happened: !history does not list it, and
// !undo takes back the last change the channel showed.
TEST_F(IrcEndToEnd, RefusedMoveLeavesNoHistory) {
  StartServer();
  PlayIn("#ops");
  player_->Send("MODE #ops +t");
  EXPECT_EQ(Command("#ops", "!set,A-5m-B").Param(1), "A-5m-B");
  EXPECT_EQ(Command("#ops", "!left,1,B").Param(1), "A-4m-B");
  player_->Send("MODE #ops -o " + std::string(kBot));
  ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester", "#ops")));
  const Message refused = Command("#ops", "!left,2,B");
  EXPECT_EQ(refused.command, "NOTICE");
  EXPECT_TRUE(refused.Param(1).starts_with("Cannot change the topic")) << refused.Param(1);
  ASSERT_TRUE(StoreBecomes("#ops", "A-4m-B"));

  player_->Send("PRIVMSG #ops :!history");
  std::vector<std::string> lines;
  for (int i = 0; i < 2; ++i) {
    const auto line = player_->NextFrom(kBot, "tester");
    ASSERT_TRUE(line && line->command == "NOTICE");
    lines.emplace_back(line->Param(1));
  }
  EXPECT_TRUE(lines[0].ends_with(": !set,A-5m-B → A-5m-B")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(": !left,1,B → A-4m-B")) << lines[1];
  player_->Send("MODE #ops +o " + std::string(kBot));
  ASSERT_TRUE(player_->WaitFor(Is("MODE", "tester", "#ops")));
  EXPECT_EQ(Command("#ops", "!undo").Param(1), "A-5m-B");
  EXPECT_EQ(StopBot(), 0);
  // The file as the next start reads it: a change appended before the
  // refusal came is replaced by the channel's later batch.
  const HistoryBook book = ReadHistoryText(folder_.Read("channel-history.txt"));
  const ChannelHistory* ops = book.Find("#ops");
  ASSERT_NE(ops, nullptr);
  for (const HistoryEntry& entry : ops->entries) EXPECT_NE(entry.command, "!left,2,B");
}

// The server restarts: the bot comes back first, makes the channel afresh
// (alone in it, and without a topic) and sets the map it stored.
TEST_F(IrcEndToEnd, ServerRestartBringsTheMapBack) {
  StartServer();
  PlayIn("#room");
  player_->Send("TOPIC #room :A-5m-B | round 3");
  ASSERT_TRUE(StoreBecomes("#room", "A-5m-B"));
  EXPECT_EQ(Command("#room", "!right,1,A").Param(1), "A-4m-B | round 3");

  server_->Stop();
  server_->Start();
  ASSERT_TRUE(LogShows("its map comes back: A-4m-B | round 3"));
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#room");
  EXPECT_EQ(ShownTopic(*player_, "#room"), "A-4m-B | round 3");
  EXPECT_EQ(Stored("#room"), "A-4m-B");
  // The bot made the channel, so it is its operator: play goes on.
  EXPECT_EQ(Command("#room", "!left,1,B").Param(1), "A-3m-B | round 3");
  EXPECT_TRUE(LogShows("connecting again in"));
}

// The server restarts and a player is back before the bot: the channel the
// player made has no topic, and the bot brings its map back all the same.
TEST_F(IrcEndToEnd, ServerRestartWithAPlayerBackFirstKeepsTheMap) {
  StartServer();
  PlayIn("#room");
  EXPECT_EQ(Command("#room", "!set,A-5m-B | round 3").Param(1), "A-5m-B | round 3");
  ASSERT_TRUE(StoreBecomes("#room", "A-5m-B"));

  server_->Stop();
  server_->Start();
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#room");
  ASSERT_TRUE(player_->WaitFor(Is("JOIN", kBot), std::chrono::seconds(15)));
  EXPECT_TRUE(TopicBecomes(*player_, "#room", "A-5m-B | round 3"));
  EXPECT_EQ(Stored("#room"), "A-5m-B");
  // A topic a player clears while the bot is there stays cleared.
  player_->Send("TOPIC #room :");
  EXPECT_TRUE(StoreBecomes("#room", std::nullopt));
}

// The bot is stopped, the server restarts, and the players are back before
// the bot: the channel is new and has no topic. The bot's last contact,
// kept in the store folder across its restart, is older than the channel,
// so no person cleared the map: it comes back with its text.
TEST_F(IrcEndToEnd, ColdRestartWithPlayersBackFirstKeepsTheMap) {
  StartServer();
  PlayIn("#battle");
  EXPECT_EQ(Command("#battle", "!set,Orc-5m-Bob-5m-Ann-10m-Carol | round 8").Param(1),
            "Orc-5m-Bob-5m-Ann-10m-Carol | round 8");
  ASSERT_TRUE(StoreBecomes("#battle", "Orc-5m-Bob-5m-Ann-10m-Carol"));
  EXPECT_EQ(StopBot(SIGTERM), 0);

  server_->Stop();
  server_->Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a later second
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#battle");
  ScriptedClient other(server_->port(), "other");
  other.Join("#battle");
  ASSERT_EQ(ShownTopic(*player_, "#battle"), "");
  StartBot("channels = #battle");
  EXPECT_TRUE(TopicBecomes(*player_, "#battle", "Orc-5m-Bob-5m-Ann-10m-Carol | round 8"));
  EXPECT_EQ(Stored("#battle"), "Orc-5m-Bob-5m-Ann-10m-Carol");
}

// A player clears the topic while the bot is stopped: the channel is older
// than the bot's last contact, so a person took the map away, and the next
// start leaves it so. Without a last contact at all (no contact file) the
// stored map wins over the empty topic.
TEST_F(IrcEndToEnd, ColdRestartTellsAClearedTopicFromANewChannel) {
  StartServer();
  PlayIn("#room");
  EXPECT_EQ(Command("#room", "!set,A-5m-B | round 2").Param(1), "A-5m-B | round 2");
  ASSERT_TRUE(StoreBecomes("#room", "A-5m-B"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(StopBot(SIGTERM), 0);
  ASSERT_TRUE(player_->WaitFor(Is("QUIT", kBot)));
  player_->Send("TOPIC #room :");
  ASSERT_TRUE(player_->WaitFor(Is("TOPIC", "tester", "#room")));
  StartBot("channels = #room");
  ASSERT_TRUE(player_->WaitFor(Is("JOIN", kBot)));
  EXPECT_TRUE(StoreBecomes("#room", std::nullopt));
  EXPECT_EQ(ShownTopic(*player_, "#room"), "");
  EXPECT_EQ(StopBot(SIGTERM), 0);

  // The map set again, then the bot stopped and its contact file lost.
  player_->Send("TOPIC #room :A-7m-B | round 3");
  ASSERT_TRUE(player_->WaitFor(Is("TOPIC", "tester", "#room")));
  StartBot("channels = #room");
  ASSERT_TRUE(StoreBecomes("#room", "A-7m-B"));
  EXPECT_EQ(StopBot(SIGTERM), 0);
  ASSERT_TRUE(player_->WaitFor(Is("QUIT", kBot)));
  std::filesystem::remove(folder_.File("distline-contact.txt"));
  player_->Send("TOPIC #room :");
  ASSERT_TRUE(player_->WaitFor(Is("TOPIC", "tester", "#room")));
  StartBot("channels = #room");
  EXPECT_TRUE(TopicBecomes(*player_, "#room", "A-7m-B"));
  EXPECT_EQ(Stored("#room"), "A-7m-B");
}

// A bot started on a fresh server with many stored maps makes every channel
// afresh: far more TOPICs than its queue holds. None is given up: those
// that find the queue full wait for room, and the store keeps every line.
TEST_F(IrcEndToEnd, ManyMapsComeBackThroughAFullQueue) {
  StartServer();
  constexpr int kChannels = 150;
  std::string store = "[Distance]\n";
  std::string channels;
  auto name = [](int i) {
    std::string number = std::to_string(i);
    return "#t" + std::string(4 - number.size(), '0') + number;
  };
  for (int i = 0; i < kChannels; ++i) {
    store += name(i) + "=A-" + std::to_string(i + 1) + "m-B\n";
    channels += (i > 0 ? "," : "") + name(i);
  }
  folder_.Write("distance.ini", store);
  StartBot("channels = " + channels);
  ASSERT_TRUE(LogShows("joined " + name(kChannels - 1)));
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < kChannels; ++i) {
    const std::string expected = "A-" + std::to_string(i + 1) + "m-B";
    player_->Join(name(i));
    while (ShownTopic(*player_, name(i)) != expected &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(Stored(name(i)), expected) << name(i);
  }
  EXPECT_EQ(ShownTopic(*player_, name(kChannels - 1)), "A-150m-B");
  EXPECT_EQ(folder_.Read("bot.log").find("its topic holds no map"), std::string::npos);
  EXPECT_TRUE(LogShows("waits for room")) << "the queue was never full: the row shows nothing";
}

// Two players at the default flood settings (3 lines at once, then one per
// 2 s): every move builds on the one before, whatever waits in the queue.
TEST_F(IrcEndToEnd, BurstFromTwoPlayersKeepsEveryMove) {
  flood_.clear();
  StartServer();
  PlayIn("#battle");
  ScriptedClient other(server_->port(), "other");
  other.Join("#battle");
  ScriptedClient* players[] = {player_.get(), &other};

  player_->Send("PRIVMSG #battle :!set,A-50m-B");
  for (int i = 1; i <= 8; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    players[i % 2]->Send("PRIVMSG #battle :!add," + std::to_string(5 * i) + ",P" +
                         std::to_string(i));
  }
  const std::string all = "A-5m-P1-5m-P2-5m-P3-5m-P4-5m-P5-5m-P6-5m-P7-5m-P8-10m-B";
  std::vector<std::string> seen;
  EXPECT_TRUE(TopicBecomes(*player_, "#battle", all, &seen));
  EXPECT_LT(seen.size(), 9u) << "waiting topics were replaced, not queued one after another";
  EXPECT_TRUE(StoreBecomes("#battle", all));
  EXPECT_EQ(ShownTopic(other, "#battle"), all);

  // Moves back to back from two players; a query right after a move
  // answers from the moved line. The other player moves once the first
  // moves have reached the bot: lines from two connections have no order
  // of their own on the server.
  player_->Send("PRIVMSG #battle :!set,A-10m-B-10m-C");
  player_->Send("PRIVMSG #battle :!right,2,A");
  ASSERT_TRUE(StoreBecomes("#battle", "A-8m-B-10m-C"));
  other.Send("PRIVMSG #battle :!left,2,C");
  ASSERT_TRUE(StoreBecomes("#battle", "A-8m-B-8m-C"));
  player_->Send("PRIVMSG #battle :!right,4,A");
  player_->Send("PRIVMSG #battle :!dist,A,B");
  EXPECT_TRUE(TopicBecomes(*player_, "#battle", "A-4m-B-8m-C"));
  const auto distance = player_->WaitFor(Is("NOTICE", kBot, "#battle"), std::chrono::seconds(20));
  ASSERT_TRUE(distance);
  EXPECT_EQ(distance->Param(1), "A ↔ B: 4 m");
  EXPECT_TRUE(StoreBecomes("#battle", "A-4m-B-8m-C"));
}

// The game master sets the topic by hand while Bob's moves are still on
// their way: the hand-set topic is what stays, in the channel and the store.
TEST_F(IrcEndToEnd, HandSetTopicDuringABurstWins) {
  flood_.clear();
  StartServer();
  PlayIn("#battle");
  ScriptedClient bob(server_->port(), "bob");
  bob.Join("#battle");
  EXPECT_EQ(Command("#battle", "!set,Orc-3m-Bob | round 2").Param(1), "Orc-3m-Bob | round 2");
  for (int i = 0; i < 5; ++i) {
    bob.Send("PRIVMSG #battle :!right,1,Bob");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  player_->Send("TOPIC #battle :Orc-20m-Bob | round 3");
  // The moves still waiting are named: who typed which command.
  const auto told = bob.WaitFor([](const Message& message) {
    return message.command == "NOTICE" && PrefixNick(message.prefix) == kBot &&
           message.Param(1).find("set") != std::string::npos;
  });
  ASSERT_TRUE(told);
  EXPECT_NE(told->Param(1).find("(dropped: bob !right,1,Bob"), std::string::npos)
      << told->Param(1);
  std::this_thread::sleep_for(std::chrono::seconds(5));  // every older TOPIC has landed by now
  EXPECT_EQ(ShownTopic(bob, "#battle"), "Orc-20m-Bob | round 3");
  EXPECT_TRUE(StoreBecomes("#battle", "Orc-20m-Bob"));
  bob.Send("PRIVMSG #battle :!left,1,Bob");
  EXPECT_TRUE(TopicBecomes(bob, "#battle", "Orc-19m-Bob | round 3"));
}

// On a +t channel a player who may not change the topic cannot have the bot
// wipe it: a command on a channel without a map changes no topic.
TEST_F(IrcEndToEnd, OrdinaryTopicIsNeverEmptied) {
  flood_.clear();
  StartServer();
  PlayIn("#battle");
  player_->Send("MODE #battle +t");
  player_->Send("TOPIC #battle :Welcome to the battle");
  ScriptedClient other(server_->port(), "other");
  other.Join("#battle");
  other.Send("TOPIC #battle :gone");  // refused: +t, and other is no operator
  ASSERT_TRUE(other.WaitFor(Is("482")));

  for (const char* command : {"!left,2,Alice", "!del,Alice", "!melee,Orc,Alice", "!add,5,P1"}) {
    SCOPED_TRACE(command);
    other.Send(std::string("PRIVMSG #battle :") + command);
    const auto answer = other.NextFrom(kBot, "other");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->command, "NOTICE");
    EXPECT_EQ(answer->Param(1), "[#battle] No map here: start one with !set,A-5m-B");
  }
  EXPECT_EQ(ShownTopic(other, "#battle"), "Welcome to the battle");
  EXPECT_EQ(Stored("#battle"), std::nullopt);

  // A map started there keeps the ordinary topic behind it.
  other.Send("PRIVMSG #battle :!set,Alice-5m-Orc");
  EXPECT_TRUE(TopicBecomes(other, "#battle", "Alice-5m-Orc | Welcome to the battle"));
  other.Send("PRIVMSG #battle :!right,0,Alice");
  const auto unchanged = other.NextFrom(kBot, "other");
  ASSERT_TRUE(unchanged);
  EXPECT_EQ(unchanged->Param(1), "[#battle] Nothing changed: the map stays as it is");
}

// Topics whose first word holds "-" or "/" but is no map: no command
// rewrites them, and a new map goes in front of them.
TEST_F(IrcEndToEnd, TopicsThatOnlyLookLikeMapsStayUntouched) {
  StartServer();
  PlayIn("#battle");
  for (const std::string topic :
       {"https://example.org/wiki - Curse of the Orc, session 12", "2026-12-18 next session",
        "Sci-fi one-shot tonight", "Co-op night: bring snacks"}) {
    SCOPED_TRACE(topic);
    player_->Send("TOPIC #battle :" + topic);
    ASSERT_TRUE(player_->WaitFor(Is("TOPIC", "tester")));
    const Message answer = Command("#battle", "!add,5,Orc");
    EXPECT_EQ(answer.command, "NOTICE");
    EXPECT_EQ(answer.Param(1), "No map here: start one with !set,A-5m-B");
    EXPECT_EQ(ShownTopic(*player_, "#battle"), topic);
    EXPECT_EQ(Stored("#battle"), std::nullopt);
  }
  player_->Send("TOPIC #battle :24/7 roleplay, rules at http://example.org");
  ASSERT_TRUE(player_->WaitFor(Is("TOPIC", "tester")));
  EXPECT_EQ(Command("#battle", "!set,Orc-5m-Bob").Param(1),
            "Orc-5m-Bob | 24/7 roleplay, rules at http://example.org");
  EXPECT_TRUE(StoreBecomes("#battle", "Orc-5m-Bob"));
  EXPECT_EQ(Command("#battle", "!set,Orc-4m-Bob | round 2").Param(1), "Orc-4m-Bob | round 2");
  EXPECT_EQ(Command("#battle", "!right,1,Orc").Param(1), "Orc-3m-Bob | round 2");
}

TEST_F(IrcEndToEnd, TextAfterTheMapSurvives) {
  flood_.clear();
  StartServer();
  PlayIn("#battle");
  player_->Send("TOPIC #battle :Orc-17m-Alice-5m-ドラゴン | next session Friday");
  ASSERT_TRUE(StoreBecomes("#battle", "Orc-17m-Alice-5m-\x83h\x83\x89\x83S\x83\x93"));
  EXPECT_EQ(Command("#battle", "!left,2,Alice").Param(1),
            "Orc-15m-Alice-7m-ドラゴン | next session Friday");
  EXPECT_EQ(ShownTopic(*player_, "#battle"), "Orc-15m-Alice-7m-ドラゴン | next session Friday");
}

// !undo takes back the last change and publishes the map before it; a
// second !undo puts the change back. The history is kept beside the store.
TEST_F(IrcEndToEnd, UndoByTheAuthorAndAgainRedoes) {
  StartServer();
  PlayIn("#battle");
  EXPECT_EQ(Command("#battle", "!set,Orc-5m-Bob | round 2").Param(1), "Orc-5m-Bob | round 2");
  EXPECT_EQ(Command("#battle", "!left,3,Bob").Param(1), "Orc-2m-Bob | round 2");
  Message answer = Command("#battle", "!undo");
  EXPECT_EQ(answer.command, "TOPIC");
  EXPECT_EQ(answer.Param(1), "Orc-5m-Bob | round 2");
  EXPECT_TRUE(StoreBecomes("#battle", "Orc-5m-Bob"));
  EXPECT_EQ(Command("#battle", "#取消").Param(1), "Orc-2m-Bob | round 2");
  EXPECT_TRUE(StoreBecomes("#battle", "Orc-2m-Bob"));
  // The next command builds on the map the undo brought back.
  EXPECT_EQ(Command("#battle", "!left,1,Bob").Param(1), "Orc-1m-Bob | round 2");

  // The last changes, oldest first, one notice each, to the player who asked.
  player_->Send("PRIVMSG #battle :!history");
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) {
    const auto line = player_->NextFrom(kBot, "tester");
    ASSERT_TRUE(line && line->command == "NOTICE");
    lines.emplace_back(line->Param(1));
  }
  EXPECT_TRUE(lines[0].starts_with("[#battle] tester, ")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(": !set,Orc-5m-Bob → Orc-5m-Bob")) << lines[0];
  EXPECT_TRUE(lines[2].ends_with(": !undo → Orc-5m-Bob")) << lines[2];
  EXPECT_TRUE(lines[3].ends_with(": #取消 → Orc-2m-Bob")) << lines[3];
  EXPECT_TRUE(lines[4].ends_with(": !left,1,Bob → Orc-1m-Bob")) << lines[4];
  EXPECT_EQ(Command("#battle", "!dist,Orc,Bob").Param(1), "Orc ↔ Bob: 1 m");

  // Written off the commands' path, and at the latest when the bot stops.
  EXPECT_EQ(StopBot(), 0);
  const std::string history = folder_.Read("channel-history.txt");
  EXPECT_NE(history.find("!left,1,Bob\tOrc-2m-Bob\tOrc-1m-Bob"), std::string::npos) << history;
}

// Only the author of a change or a channel operator may take it back; a
// player made operator later may, too.
TEST_F(IrcEndToEnd, UndoByAnOperatorAndRefusedForSomebodyElse) {
  StartServer();
  PlayIn("#battle");
  ScriptedClient bob(server_->port(), "bob");
  bob.Join("#battle");
  ScriptedClient carol(server_->port(), "carol");
  carol.Join("#battle");
  // A new map goes to the channel, so every player reads it; a refusal
  // goes to the player alone. Either way the next answer is the next one
  // each of them reads.
  const auto say = [&](ScriptedClient& client, const std::string& text) {
    client.Send("PRIVMSG #battle :" + text);
    const auto answer = client.WaitFor([](const Message& message) {
      return PrefixNick(message.prefix) == kBot &&
             (message.command == "TOPIC" || message.command == "NOTICE");
    });
    if (!answer) return Message{};
    if (answer->command == "TOPIC") {
      for (ScriptedClient* each : {player_.get(), &bob, &carol}) {
        if (each == &client) continue;
        EXPECT_TRUE(each->NextFrom(kBot, "#battle"));
      }
    }
    return *answer;
  };
  EXPECT_EQ(say(bob, "!set,Orc-5m-Bob").Param(1), "Orc-5m-Bob");
  EXPECT_EQ(say(bob, "!left,3,Bob").Param(1), "Orc-2m-Bob");

  Message refused = say(carol, "!undo");
  EXPECT_EQ(refused.command, "NOTICE");
  EXPECT_EQ(refused.Param(1),
            "[#battle] Not run: only bob (who made that change) or a channel operator may undo "
            "it");
  EXPECT_EQ(Stored("#battle"), "Orc-2m-Bob");

  // tester made the channel, so the names list showed @tester.
  EXPECT_EQ(say(*player_, "!undo").Param(1), "Orc-5m-Bob");
  EXPECT_TRUE(StoreBecomes("#battle", "Orc-5m-Bob"));

  // The undo is tester's change now: bob may not take it back, an
  // operator made by MODE may.
  EXPECT_EQ(say(bob, "!undo").Param(1),
            "[#battle] Not run: only tester (who made that change) or a channel operator may "
            "undo it");
  player_->Send("MODE #battle +o carol");
  ASSERT_TRUE(carol.WaitFor(Is("MODE", "tester", "#battle")));
  EXPECT_EQ(say(carol, "!undo").Param(1), "Orc-2m-Bob");
  player_->Send("MODE #battle -o carol");
  ASSERT_TRUE(carol.WaitFor(Is("MODE", "tester", "#battle")));
  EXPECT_EQ(say(bob, "!undo").Param(1),
            "[#battle] Not run: only carol (who made that change) or a channel operator may "
            "undo it");
}

// A map pushed out by a topic set by hand comes back in front of it.
TEST_F(IrcEndToEnd, UndoAfterAHandSetTopicPutsTheMapInFront) {
  StartServer();
  PlayIn("#battle");
  EXPECT_EQ(Command("#battle", "!set,Orc-5m-Bob").Param(1), "Orc-5m-Bob");
  player_->Send("TOPIC #battle :Break, back in 10 minutes");
  EXPECT_TRUE(StoreBecomes("#battle", std::nullopt));
  const Message answer = Command("#battle", "!undo");
  EXPECT_EQ(answer.command, "TOPIC");
  EXPECT_EQ(answer.Param(1), "Orc-5m-Bob | Break, back in 10 minutes");
  EXPECT_TRUE(StoreBecomes("#battle", "Orc-5m-Bob"));
  EXPECT_EQ(Command("#battle", "!right,1,Orc").Param(1), "Orc-4m-Bob | Break, back in 10 minutes");
}

// !iam names the player's label: a command without one acts on it, also
// after a nick change.
TEST_F(IrcEndToEnd, IamThenAMoveWithoutALabel) {
  StartServer();
  PlayIn("#battle");
  EXPECT_EQ(Command("#battle", "!set,Orc-5m-Alice").Param(1), "Orc-5m-Alice");
  EXPECT_EQ(Command("#battle", "!iam").Param(1),
            "You play nobody in #battle yet; choose with !iam,Alice");
  EXPECT_EQ(Command("#battle", "!left,3").Param(1),
            "Not run: no label was given, so your nick's first two bytes \"te\" were used, and "
            "they are not on the map; name a label (e.g. !left,5,Bob)");
  EXPECT_EQ(Command("#battle", "!iam, Alice").Param(1),
            "You play Alice in #battle now; a command without a label acts on Alice");
  EXPECT_EQ(Command("#battle", "!left,3").Param(1), "Orc-2m-Alice");
  EXPECT_EQ(Command("#battle", "#左，１").Param(1), "Orc-1m-Alice");
  player_->Send("NICK tessa");
  ASSERT_TRUE(player_->WaitFor(Is("NICK", "tester")));
  EXPECT_EQ(Command("#battle", "!right,4").Param(1), "Orc-5m-Alice");
  EXPECT_EQ(Command("#battle", "!iam").Param(1), "You play Alice in #battle");
  // The change stays its author's under the new nick.
  EXPECT_EQ(Command("#battle", "!undo").Param(1), "Orc-1m-Alice");
}

// Undo rights and a chosen label belong to the person (on loopback every
// client has the same host, so the user names tell them apart), not to the
// nick: whoever takes a nick after a QUIT, or after a PART and a rename
// out of sight, gets nothing of its player's, while the same connection
// keeps everything across a NICK. The history names each change by the
// nick that made it, and a pass never names a nick somebody else took.
TEST_F(IrcEndToEnd, RightsFollowThePersonNotTheNick) {
  StartServer();
  PlayIn("#battle");
  std::vector<ScriptedClient*> present{player_.get()};
  // The bot's next TOPIC or NOTICE to `client`; a TOPIC every other player
  // reads too, so each one's next answer is the next it reads.
  const auto say = [&](ScriptedClient& client, const std::string& text) {
    client.Send("PRIVMSG #battle :" + text);
    const auto answer = client.WaitFor([](const Message& message) {
      return PrefixNick(message.prefix) == kBot &&
             (message.command == "TOPIC" || message.command == "NOTICE");
    });
    if (!answer) {
      ADD_FAILURE() << "no answer to " << text;
      return std::string();
    }
    if (answer->command == "TOPIC") {
      for (ScriptedClient* each : present) {
        if (each != &client) {
          EXPECT_TRUE(each->NextFrom(kBot, "#battle"));
        }
      }
    }
    return std::string(answer->Param(1));
  };
  // `client` leaves the bot's sight once tester has seen it go.
  const auto gone = [&](ScriptedClient& client, const std::string& line, const char* command) {
    client.Send(line);
    ASSERT_TRUE(player_->WaitFor(Is(command)));
    std::erase(present, &client);
  };
  EXPECT_EQ(say(*player_, "!set,Orc-5m-Alice-3m-Dana"), "Orc-5m-Alice-3m-Dana");

  // alice moves and QUITs; mallory takes the nick.
  auto alice = std::make_unique<ScriptedClient>(server_->port(), "alice");
  alice->Join("#battle");
  present.push_back(alice.get());
  EXPECT_EQ(say(*alice, "!iam,Alice"),
            "[#battle] You play Alice in #battle now; a command without a label acts on Alice");
  EXPECT_EQ(say(*alice, "!left,2"), "Orc-3m-Alice-5m-Dana");
  gone(*alice, "QUIT :bye", "QUIT");
  alice.reset();
  ScriptedClient mallory(server_->port(), "mallory");
  mallory.Send("NICK alice");
  ASSERT_TRUE(mallory.WaitFor(Is("NICK", "mallory")));
  mallory.Join("#battle");
  present.push_back(&mallory);
  EXPECT_EQ(say(mallory, "!undo"),
            "[#battle] Not run: only alice (who made that change) or a channel operator may "
            "undo it");
  EXPECT_TRUE(say(mallory, "!iam").starts_with("[#battle] You play nobody in #battle yet"));
  EXPECT_EQ(Stored("#battle"), "Orc-3m-Alice-5m-Dana");

  // dana moves, PARTs and renames out of the bot's sight; eve takes the nick.
  ScriptedClient dana(server_->port(), "dana");
  dana.Join("#battle");
  present.push_back(&dana);
  EXPECT_EQ(say(dana, "!iam,Dana").substr(0, 30), "[#battle] You play Dana in #ba");
  EXPECT_EQ(say(dana, "!right,1"), "Orc-3m-Alice-6m-Dana");
  gone(dana, "PART #battle", "PART");
  dana.Send("NICK dana2");
  ASSERT_TRUE(dana.WaitFor(Is("NICK", "dana")));
  ScriptedClient eve(server_->port(), "eve");
  eve.Send("NICK dana");
  ASSERT_TRUE(eve.WaitFor(Is("NICK", "eve")));
  eve.Join("#battle");
  present.push_back(&eve);
  EXPECT_EQ(say(eve, "!undo"),
            "[#battle] Not run: only dana (who made that change) or a channel operator may "
            "undo it");
  EXPECT_TRUE(say(eve, "!left,1").starts_with(
      "[#battle] Not run: no label was given, so your nick's first two bytes \"da\""));
  // dana, back under another nick from the same connection, is still Dana.
  dana.Join("#battle");
  present.push_back(&dana);
  EXPECT_EQ(say(dana, "!left,1"), "Orc-3m-Alice-5m-Dana");

  // The same connection renamed keeps its undo and its label; a pass
  // names its new nick, and the acting player passes on, not eve.
  dana.Send("NICK danielle");
  ASSERT_TRUE(player_->WaitFor(Is("NICK", "dana2")));
  EXPECT_EQ(say(dana, "!undo"), "Orc-3m-Alice-6m-Dana");
  const auto readNotice = [&](const std::string& expected) {
    for (ScriptedClient* each : present) {
      const auto told = each->NextFrom(kBot, "#battle");
      ASSERT_TRUE(told);
      EXPECT_EQ(told->Param(1), expected);
    }
  };
  EXPECT_EQ(say(*player_, "!order,Orc,Dana"), "Orc-3m-Alice-6m-Dana | R1 >Orc Dana");
  readNotice("Round 1: Orc acts");
  EXPECT_EQ(say(*player_, "!next"), "Orc-3m-Alice-6m-Dana | R1 Orc >Dana");
  readNotice("Round 1: Dana (danielle) acts");
  EXPECT_EQ(say(eve, "!next"),
            "[#battle] Not run: only the player of \"Dana\" (who acts now) or a channel operator "
            "may do that");
  EXPECT_EQ(say(dana, "!next"), "Orc-3m-Alice-6m-Dana | R2 >Orc Dana");
  readNotice("Round 2: Orc acts");

  // Each change under the nick that made it, then.
  player_->Send("PRIVMSG #battle :!history");
  std::vector<std::string> nicks;
  for (int i = 0; i < 5; ++i) {
    const auto line = player_->NextFrom(kBot, "tester");
    ASSERT_TRUE(line && line->command == "NOTICE");
    const std::string text(line->Param(1));
    nicks.push_back(text.substr(0, text.find(',')));
  }
  EXPECT_EQ(nicks, (std::vector<std::string>{"[#battle] dana2", "[#battle] danielle",
                                             "[#battle] tester", "[#battle] tester",
                                             "[#battle] danielle"}));
}

// The same in Japanese.
TEST_F(IrcEndToEnd, UndoAndIamInJapanese) {
  StartServer();
  PlayIn("#battle", "language = ja");
  EXPECT_EQ(Command("#battle", "#取消").Param(1), "#battle にはまだ取り消せる変更がありません");
  EXPECT_EQ(Command("#battle", "#設定,オーク-5m-アリス").Param(1), "オーク-5m-アリス");
  EXPECT_EQ(Command("#battle", "#取消").Param(1),
            "実行しません: その変更の前には距離線がありませんでした");
  EXPECT_EQ(Command("#battle", "＃自分，アリス").Param(1),
            "#battle で アリス を演じます。ラベルを省いたコマンドは アリス に効きます");
  EXPECT_EQ(Command("#battle", "#左，２").Param(1), "オーク-3m-アリス");
  EXPECT_EQ(Command("#battle", "#取消").Param(1), "オーク-5m-アリス");
  const Message line = Command("#battle", "#履歴");
  EXPECT_TRUE(line.Param(1).starts_with("tester (")) << line.Param(1);
  EXPECT_TRUE(line.Param(1).ends_with("前): #設定,オーク-5m-アリス → オーク-5m-アリス"))
      << line.Param(1);
}

// The turn order stands in the topic after the map; every pass is one
// NOTICE to the channel; !undo takes a pass back and !end clears the topic.
TEST_F(IrcEndToEnd, TheTurnOrderPassesInTheTopic) {
  StartServer();
  PlayIn("#battle");
  EXPECT_EQ(Command("#battle", "!set,Orc-5m-Bob-3m-Ann").Param(1), "Orc-5m-Bob-3m-Ann");
  EXPECT_EQ(Command("#battle", "!order,Orc,Bob,Ann").Param(1),
            "Orc-5m-Bob-3m-Ann | R1 >Orc Bob Ann");
  auto told = player_->NextFrom(kBot, "#battle");
  ASSERT_TRUE(told);
  EXPECT_EQ(told->Param(1), "Round 1: Orc acts");
  EXPECT_EQ(Command("#battle", "!iam,Bob").command, "NOTICE");
  EXPECT_EQ(Command("#battle", "!next").Param(1), "Orc-5m-Bob-3m-Ann | R1 Orc >Bob Ann");
  told = player_->NextFrom(kBot, "#battle");
  ASSERT_TRUE(told);
  EXPECT_EQ(told->Param(1), "Round 1: Bob (tester) acts");
  EXPECT_EQ(Command("#battle", "!left,2,Bob").Param(1), "Orc-3m-Bob-5m-Ann | R1 Orc >Bob Ann");
  EXPECT_EQ(Command("#battle", "!del,Bob").Param(1), "Orc-8m-Ann | R1 Orc >Ann");
  told = player_->NextFrom(kBot, "#battle");
  ASSERT_TRUE(told);
  EXPECT_EQ(told->Param(1), "Round 1: Ann acts");
  EXPECT_EQ(Command("#battle", "!next").Param(1), "Orc-8m-Ann | R2 >Orc Ann");
  player_->NextFrom(kBot, "#battle");
  EXPECT_EQ(Command("#battle", "!undo").Param(1), "Orc-8m-Ann | R1 Orc >Ann");
  player_->NextFrom(kBot, "#battle");
  EXPECT_EQ(ShownTopic(*player_, "#battle"), "Orc-8m-Ann | R1 Orc >Ann");
  EXPECT_EQ(Command("#battle", "!end").Param(1), "");
  told = player_->NextFrom(kBot, "#battle");
  ASSERT_TRUE(told);
  EXPECT_EQ(told->Param(1), "The fight is over, in round 1; !undo brings the map back");
  EXPECT_EQ(Command("#battle", "!undo").Param(1), "Orc-8m-Ann | R1 Orc >Ann");
}

// A fight of three rounds with a game master (tester, an operator) and two
// players who chose their labels with !iam: each passes their own turn, a
// pass by the other is refused, !delay lets Ann go first, !map shows the
// order under the picture, and a new map with text keeps the order.
TEST_F(IrcEndToEnd, AFightOfThreeRoundsIsPassedOnByItsPlayers) {
  StartServer();
  PlayIn("#battle");
  ScriptedClient bob(server_->port(), "bob");
  bob.Join("#battle");
  ScriptedClient ann(server_->port(), "ann");
  ann.Join("#battle");
  // What the channel reads next, as tester sees it.
  const auto channelSays = [&] {
    const auto line = player_->NextFrom(kBot, "#battle");
    return line ? std::string(line->Param(1)) : std::string("(nothing)");
  };
  // What the bot tells `client` alone.
  const auto told = [&](ScriptedClient& client, const std::string& nick, const std::string& text) {
    client.Send("PRIVMSG #battle :" + text);
    const auto line = client.WaitFor(Is("NOTICE", kBot, nick));
    return line ? std::string(line->Param(1)) : std::string("(nothing)");
  };
  const auto say = [](ScriptedClient& client, const std::string& text) {
    client.Send("PRIVMSG #battle :" + text);
  };
  const std::string map = "Orc-5m-Bob-3m-Ann";
  const std::string onlyBob =
      "[#battle] Not run: only the player of \"Bob\" (who acts now) or a channel operator may "
      "do that";

  say(*player_, "!set," + map);
  EXPECT_EQ(channelSays(), map);
  EXPECT_EQ(told(bob, "bob", "!iam,Bob"),
            "[#battle] You play Bob in #battle now; a command without a label acts on Bob");
  EXPECT_EQ(told(ann, "ann", "!iam,Ann"),
            "[#battle] You play Ann in #battle now; a command without a label acts on Ann");
  say(*player_, "!order,Orc,Bob,Ann");
  EXPECT_EQ(channelSays(), map + " | R1 >Orc Bob Ann");
  EXPECT_EQ(channelSays(), "Round 1: Orc acts");
  say(*player_, "!next");  // the game master plays Orc
  EXPECT_EQ(channelSays(), map + " | R1 Orc >Bob Ann");
  EXPECT_EQ(channelSays(), "Round 1: Bob (bob) acts");
  EXPECT_EQ(told(ann, "ann", "!next"), onlyBob);
  say(bob, "!next");
  EXPECT_EQ(channelSays(), map + " | R1 Orc Bob >Ann");
  EXPECT_EQ(channelSays(), "Round 1: Ann (ann) acts");
  say(ann, "!next");
  EXPECT_EQ(channelSays(), map + " | R2 >Orc Bob Ann");
  EXPECT_EQ(channelSays(), "Round 2: Orc acts");
  say(*player_, "!next");
  EXPECT_EQ(channelSays(), map + " | R2 Orc >Bob Ann");
  EXPECT_EQ(channelSays(), "Round 2: Bob (bob) acts");
  EXPECT_EQ(told(ann, "ann", "!delay"), onlyBob);
  say(bob, "!delay");  // Bob waits for Ann
  EXPECT_EQ(channelSays(), map + " | R2 Orc >Ann Bob");
  EXPECT_EQ(channelSays(), "Round 2: Ann (ann) acts");
  say(ann, "!next");
  EXPECT_EQ(channelSays(), map + " | R2 Orc Ann >Bob");
  EXPECT_EQ(channelSays(), "Round 2: Bob (bob) acts");
  say(bob, "!next");
  EXPECT_EQ(channelSays(), map + " | R3 >Orc Ann Bob");
  EXPECT_EQ(channelSays(), "Round 3: Orc acts");
  EXPECT_EQ(told(ann, "ann", "!turn,Ann"),
            "[#battle] Not run: only a channel operator may change the turn order or end the "
            "fight");

  // The picture, and the order under it as the fourth line of one piece.
  say(ann, "!map");
  EXPECT_TRUE(channelSays().starts_with("Orc "));
  EXPECT_TRUE(channelSays().starts_with("|-"));
  EXPECT_TRUE(channelSays().starts_with("0 "));
  EXPECT_EQ(channelSays(), "R3 >Orc Ann Bob");

  // A new map with text after it: the order stays between them.
  say(*player_, "!set,Orc-2m-Ann-3m-Bob | round 3 tonight");
  EXPECT_EQ(channelSays(), "Orc-2m-Ann-3m-Bob | R3 >Orc Ann Bob | round 3 tonight");
  say(*player_, "!next");
  EXPECT_EQ(channelSays(), "Orc-2m-Ann-3m-Bob | R3 Orc >Ann Bob | round 3 tonight");
  EXPECT_EQ(channelSays(), "Round 3: Ann (ann) acts");
}

// The bot stops in round 2 and comes back in round 2 with the same acting
// label: the topic holds the order, the history file who plays it and the
// passes to take back.
TEST_F(IrcEndToEnd, ARestartInRoundTwoComesBackInRoundTwo) {
  StartServer();
  PlayIn("#battle");
  ScriptedClient bob(server_->port(), "bob");
  bob.Join("#battle");
  const std::string map = "Orc-5m-Bob-3m-Ann";
  EXPECT_EQ(Command("#battle", "!set," + map).Param(1), map);
  bob.Send("PRIVMSG #battle :!iam,Bob");
  ASSERT_TRUE(bob.WaitFor(Is("NOTICE", kBot, "bob")));
  EXPECT_EQ(Command("#battle", "!order,Orc,Bob,Ann").Param(1), map + " | R1 >Orc Bob Ann");
  for (const char* order : {"R1 Orc >Bob Ann", "R1 Orc Bob >Ann", "R2 >Orc Bob Ann",
                            "R2 Orc >Bob Ann"}) {
    player_->NextFrom(kBot, "#battle");  // the notice of the pass before
    EXPECT_EQ(Command("#battle", "!next").Param(1), map + " | " + order);
  }
  ASSERT_TRUE(player_->NextFrom(kBot, "#battle"));

  EXPECT_EQ(StopBot(), 0);
  ASSERT_TRUE(player_->WaitFor(Is("QUIT", kBot)));
  StartBot("channels = #battle");
  GiveOps("#battle", kBot);
  EXPECT_EQ(ShownTopic(*player_, "#battle"), map + " | R2 Orc >Bob Ann");
  EXPECT_EQ(Command("#battle", "!order").Param(1),
            "Turn order, round 2: Orc, Bob (acts), Ann");
  // Bob is still Bob's player, and passes on.
  bob.Send("PRIVMSG #battle :!next");
  EXPECT_EQ(player_->NextFrom(kBot, "#battle")->Param(1), map + " | R2 Orc Bob >Ann");
  EXPECT_EQ(player_->NextFrom(kBot, "#battle")->Param(1), "Round 2: Ann acts");
  EXPECT_EQ(Command("#battle", "!undo").Param(1), map + " | R2 Orc >Bob Ann");
  EXPECT_EQ(player_->NextFrom(kBot, "#battle")->Param(1), "Round 2: Bob (bob) acts");
}

// An order too long for the topic leaves out the labels after the acting
// one and is published; the whole order stays in the history, so passes go
// on from it. A topic too long even so is refused as any other.
TEST_F(IrcEndToEnd, ATooLongOrderLeavesOutLabelsBeforeTheTopicIsRefused) {
  StartServer();
  PlayIn("#long");
  const std::size_t relayed = 510 - (1 + botPrefix_.size() + std::string(" TOPIC #long :").size());
  const std::size_t onJoin = 510 - std::string(":").size() - std::string(kServerName).size() -
                             std::string(" 332 distbot #long :").size();
  const std::size_t limit = std::min({std::size_t{490}, relayed, onJoin});
  // Six labels of 50 bytes: the map takes 320 bytes, the whole order 309.
  std::vector<std::string> labels;
  std::string map;
  std::string order = "!order";
  for (char letter = 'A'; letter < 'G'; ++letter) {
    labels.push_back(std::string(49, letter) + "x");
    map += (map.empty() ? "" : "-1m-") + labels.back();
    order += "," + labels.back();
  }
  EXPECT_EQ(Command("#long", "!set," + map).Param(1), map);
  Message answer = Command("#long", order);
  ASSERT_EQ(answer.command, "TOPIC") << answer.Param(1);
  std::string topic(answer.Param(1));
  EXPECT_LE(topic.size(), limit);
  EXPECT_TRUE(topic.starts_with(map + " | R1 >" + labels[0] + " ")) << topic;
  EXPECT_NE(topic.find(" \u2026+"), std::string::npos) << topic;
  EXPECT_EQ(player_->NextFrom(kBot, "#long")->Param(1), "Round 1: " + labels[0] + " acts");

  // The next pass builds on the whole order the history keeps.
  answer = Command("#long", "!next");
  topic = answer.Param(1);
  EXPECT_TRUE(topic.starts_with(map + " | R1 " + labels[0] + " >" + labels[1])) << topic;
  EXPECT_NE(topic.find(" \u2026+"), std::string::npos) << topic;
  EXPECT_EQ(player_->NextFrom(kBot, "#long")->Param(1), "Round 1: " + labels[1] + " acts");
  EXPECT_EQ(Command("#long", "!order").Param(1),
            "Turn order, round 1: " + labels[0] + ", " + labels[1] + " (acts), " + labels[2] +
                ", " + labels[3] + ", " + labels[4] + ", " + labels[5]);

  // A map that leaves no room for even the acting label: refused, the
  // store and the topic as they were.
  const LongLine tooLong = LineOfLength(limit - 8);
  EXPECT_EQ(Command("#long", "!set,AA-1m-AB").Param(1), "AA-1m-AB");
  EXPECT_EQ(Command("#long", "!order,AA,AB").Param(1), "AA-1m-AB | R1 >AA AB");
  player_->NextFrom(kBot, "#long");
  answer = Command("#long", "!set," + tooLong.typed);
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_TRUE(answer.Param(1).starts_with("The map is too long for the topic")) << answer.Param(1);
  EXPECT_EQ(Stored("#long"), "AA-1m-AB");
}

// A map of one label is not kept by the store: the bot says so, and the
// map stays as it was instead of vanishing at the next command.
// A store that stops taking writes while the bot plays (a full disk, a
// store file replaced by something else): the move is not published and
// the players are told, so nobody plays on from a map that will be lost.
TEST_F(IrcEndToEnd, AMoveTheStoreDidNotTakeIsNeverPublished) {
  StartServer();
  PlayIn("#battle");
  EXPECT_EQ(Command("#battle", "!set,A-5m-B").Param(1), "A-5m-B");
  // The store writes a new file beside the old one; a folder in its place
  // (with a file in it, so that it cannot be removed) makes every write
  // fail while the stored line can still be read.
  std::filesystem::create_directories(folder_.File("distance.ini.tmp/kept"));
  const Message answer = Command("#battle", "!right,3,A");
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_EQ(answer.Param(1), "the map could not be stored");
  EXPECT_EQ(Stored("#battle"), "A-5m-B");
  EXPECT_EQ(ShownTopic(*player_, "#battle"), "A-5m-B");
  // Once the store takes writes again, play goes on from the map everyone saw.
  std::filesystem::remove_all(folder_.File("distance.ini.tmp"));
  EXPECT_EQ(Command("#battle", "!right,1,A").Param(1), "A-4m-B");
  EXPECT_EQ(Stored("#battle"), "A-4m-B");
}

TEST_F(IrcEndToEnd, OneLabelMapIsExplainedNotLost) {
  flood_.clear();
  StartServer();
  PlayIn("#battle");
  EXPECT_EQ(Command("#battle", "!add,5,P1").Param(1), "No map here: start one with !set,A-5m-B");
  Command("#battle", "!set,A-5m-B");
  const Message answer = Command("#battle", "!del,B");
  EXPECT_EQ(answer.command, "NOTICE");
  EXPECT_EQ(answer.Param(1),
            "A map of one label (A) is not kept for the next command, so the topic stays: start "
            "a map of two, e.g. !set,A-5m-B");
  EXPECT_EQ(Stored("#battle"), "A-5m-B");
  EXPECT_EQ(Command("#battle", "!add,8,C").Param(1), "A-5m-B-3m-C");
}

TEST_F(IrcEndToEnd, ChannelTheStoreCannotKeepIsRefusedAtStartUp) {
  StartServer();
  StartBot("channels = #room, #a=b");
  EXPECT_EQ(bot_->WaitForExit(std::chrono::seconds(10)), 1);
  const std::string log = folder_.Read("bot.log");
  EXPECT_NE(log.find("the channel \"#a=b\" cannot have its map stored: it holds \"=\""),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("stored the line"), std::string::npos) << log;
}

// Settings no IRC line can carry stop the start with the setting named,
// instead of a bot that reconnects for ever.
TEST_F(IrcEndToEnd, SettingsThatCannotReachTheServerStopTheStart) {
  StartServer();
  const struct {
    std::string extra;
    std::string error;
  } rows[] = {
      {"channels = #room\nrealname = " + std::string(600, 'r'),
       "realname: a value of 600 bytes cannot reach the server (at most 492 bytes"},
      {"channels = #" + std::string(599, 'c'),
       "channels: a value of 600 bytes cannot reach the server (at most 505 bytes"},
      {"channels = #room\nalt-nicks = " + std::string(600, 'n'),
       "alt-nicks: a value of 600 bytes cannot reach the server"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error);
    StartBot(row.extra);
    EXPECT_EQ(bot_->WaitForExit(std::chrono::seconds(10)), 1);
    const std::string log = folder_.Read("bot.log");
    EXPECT_NE(log.find(row.error), std::string::npos) << log;
    EXPECT_EQ(log.find("connecting"), std::string::npos) << log;
  }
}

// Two bots on one store folder would overwrite each other's maps: the
// second stops at start-up, naming the folder and the first bot. The
// console's script on the same folder is still allowed.
TEST_F(IrcEndToEnd, SecondBotOnOneStoreFolderStops) {
  StartServer();
  PlayIn("#room");
  EXPECT_EQ(Command("#room", "!set,A-5m-B").Param(1), "A-5m-B");

  const std::string config = folder_.Write(
      "other.ini", "[irc]\nserver = 127.0.0.1\nport = " + std::to_string(server_->port()) +
                       "\nnick = otherbot\nchannels = #room\n");
  ChildProcess second({DISTLINE_BINARY, "irc", "--config", config, "--store", folder_.path()},
                      folder_.path(), folder_.File("second.log"));
  EXPECT_EQ(second.WaitForExit(std::chrono::seconds(10)), 1);
  const std::string log = folder_.Read("second.log");
  EXPECT_NE(log.find("another bot keeps its maps in " + folder_.path() + " (process " +
                     std::to_string(bot_->pid()) + ")"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("connecting"), std::string::npos) << log;

  const std::string script = folder_.Write("moves.txt", "gm #room !right,1,A\n");
  ChildProcess console({DISTLINE_BINARY, "script", script, "--store", folder_.path()},
                       folder_.path(), folder_.File("script.log"));
  EXPECT_EQ(console.WaitForExit(std::chrono::seconds(10)), 0) << folder_.Read("script.log");
  EXPECT_EQ(Stored("#room"), "A-4m-B");
  // The bot still plays, and its lock ends with it: a bot started after
  // it may use the folder.
  EXPECT_EQ(Command("#room", "!dist,A,B").Param(1), "A ↔ B: 4 m");
  EXPECT_EQ(StopBot(), 0);
  ChildProcess third({DISTLINE_BINARY, "irc", "--config", config, "--store", folder_.path()},
                     folder_.path(), folder_.File("third.log"));
  EXPECT_TRUE(LogShowsIn("third.log", "registered as otherbot"));
  EXPECT_EQ(third.Stop(SIGTERM), 0);
}

TEST_F(IrcEndToEnd, TakenNickFallsBackToAnAlternate) {
  StartServer();
  ScriptedClient squatter(server_->port(), kBot);
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#room");
  StartBot("channels = #room\nalt-nicks = distalt");
  GiveOps("#room", "distalt");
  player_->Send("PRIVMSG #room :!set,A-1m-B");
  const auto answer = player_->NextFrom("distalt", "#room");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Param(1), "A-1m-B");
}

TEST_F(IrcEndToEnd, SigtermSaysQuitAndEndsCleanly) {
  StartServer();
  PlayIn("#room");
  EXPECT_EQ(StopBot(SIGTERM), 0);
  const auto quit = player_->WaitFor(Is("QUIT", kBot));
  ASSERT_TRUE(quit);
  EXPECT_NE(quit->Param(0).find("distline stops"), std::string_view::npos);
}

// Moves whose topics still wait in the flood queue at SIGTERM (default
// pacing: 4 lines at once, then one per 2 s) go out before QUIT.
TEST_F(IrcEndToEnd, SigtermSendsTheWaitingTopicsBeforeQuit) {
  flood_.clear();
  StartServer();
  PlayIn("#room");
  EXPECT_EQ(Command("#room", "!set,Orc-10m-Bob").Param(1), "Orc-10m-Bob");
  for (int i = 0; i < 6; ++i) {
    player_->Send("PRIVMSG #room :!right,1,Bob");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(StoreBecomes("#room", "Orc-16m-Bob"));
  EXPECT_EQ(StopBot(SIGTERM), 0);
  EXPECT_TRUE(TopicBecomes(*player_, "#room", "Orc-16m-Bob"));
  EXPECT_TRUE(player_->WaitFor(Is("QUIT", kBot)));
  EXPECT_EQ(ShownTopic(*player_, "#room"), "Orc-16m-Bob");
}

// A command typed while the bot stops is answered before QUIT: read
// before the signal, its TOPIC goes out; read after it (while the answers of
// a burst still wait at the default pace), its player is told to try again
// in a moment. Nothing goes without an answer.
TEST_F(IrcEndToEnd, CommandWhileStoppingIsAnsweredBeforeQuit) {
  flood_.clear();
  StartServer();
  PlayIn("#room", "leave-timeout = 30");  // every waiting line goes out
  EXPECT_EQ(Command("#room", "!set,A-10m-B").Param(1), "A-10m-B");
  for (int i = 0; i < 6; ++i) player_->Send("PRIVMSG #room :!dist,A,B");
  player_->Send("PRIVMSG #room :!right,1,B");
  ASSERT_TRUE(StoreBecomes("#room", "A-11m-B"));
  ASSERT_EQ(kill(bot_->pid(), SIGTERM), 0);
  ASSERT_TRUE(LogShows("signal 15: leaving"));
  player_->Send("PRIVMSG #room :!left,1,B");
  player_->Send("PRIVMSG #room :good night");
  const auto answer = player_->WaitFor([](const Message& message) {
    return message.command == "NOTICE" && PrefixNick(message.prefix) == kBot &&
           message.Param(0) == "tester";
  }, std::chrono::seconds(30));
  ASSERT_TRUE(answer) << "no answer before QUIT";
  EXPECT_EQ(answer->Param(1), "[#room] Not run: the bot is stopping; try again in a moment");
  EXPECT_TRUE(player_->WaitFor(Is("QUIT", kBot), std::chrono::seconds(30)));
  EXPECT_EQ(bot_->WaitForExit(std::chrono::seconds(10)), 0);
  EXPECT_EQ(ShownTopic(*player_, "#room"), "A-11m-B");
  EXPECT_EQ(Stored("#room"), "A-11m-B") << "nothing runs while the bot stops";
}

// Many channels (ngIRCd lets a client join ten): every waiting topic goes
// out within the leaving time.
TEST_F(IrcEndToEnd, SigtermSendsTheTopicsOfEveryChannel) {
  flood_.clear();
  StartServer();
  std::string channels;
  for (int i = 1; i <= 10; ++i) channels += (i > 1 ? ", #c" : "#c") + std::to_string(i);
  StartBot("channels = " + channels);  // the bot makes the channels: it is their operator
  ASSERT_TRUE(LogShows("joined #c10"));
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  for (int i = 1; i <= 10; ++i) player_->Join("#c" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) {
    player_->Send("PRIVMSG #c" + std::to_string(i) + " :!set,A-" + std::to_string(i) + "m-B");
  }
  ASSERT_TRUE(StoreBecomes("#c10", "A-10m-B"));
  EXPECT_EQ(bot_->Stop(SIGTERM, std::chrono::seconds(20)), 0);
  EXPECT_TRUE(player_->WaitFor(Is("QUIT", kBot), std::chrono::seconds(15)));
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(ShownTopic(*player_, "#c" + std::to_string(i)), "A-" + std::to_string(i) + "m-B");
  }
}

// A full queue at SIGTERM (answers to a !dist flood, then a move): the
// move's TOPIC goes out first, the answers follow one per 200 ms while the
// leaving time lasts, and the rest is counted in the log.
TEST_F(IrcEndToEnd, SigtermSendsTheMoveBeforeTheAnswersOfAFlood) {
  flood_.clear();
  StartServer();
  PlayIn("#room");
  EXPECT_EQ(Command("#room", "!set,A-10m-B").Param(1), "A-10m-B");
  for (int i = 0; i < 60; ++i) player_->Send("PRIVMSG #room :!dist,A,B");
  player_->Send("PRIVMSG #room :!right,1,B");
  ASSERT_TRUE(StoreBecomes("#room", "A-11m-B"));
  EXPECT_EQ(bot_->Stop(SIGTERM, std::chrono::seconds(20)), 0);
  EXPECT_TRUE(TopicBecomes(*player_, "#room", "A-11m-B"));
  EXPECT_TRUE(player_->WaitFor(Is("QUIT", kBot), std::chrono::seconds(15)));
  const std::string log = folder_.Read("bot.log");
  // The move's TOPIC goes ahead of the answers, so it may have left before
  // the signal came.
  EXPECT_NE(log.find(" topics) before leaving, within 10 s"), std::string::npos) << log;
  EXPECT_NE(log.find("(0 topics) were not sent before leaving"), std::string::npos) << log;
}

// Eighty !dist from one player fill the flood queue with answers; the move
// that follows still finds room, goes out before them, and the answers
// that gave way are counted in the log.
TEST_F(IrcEndToEnd, DistFloodThenAMoveKeepsTheMove) {
  flood_.clear();
  StartServer();
  PlayIn("#room", "leave-timeout = 1");  // the answers left at the end need not go out
  EXPECT_EQ(Command("#room", "!set,A-10m-B").Param(1), "A-10m-B");
  for (int i = 0; i < 80; ++i) player_->Send("PRIVMSG #room :!dist,A,B");
  player_->Send("PRIVMSG #room :!right,1,B");
  ASSERT_TRUE(StoreBecomes("#room", "A-11m-B"));
  EXPECT_TRUE(TopicBecomes(*player_, "#room", "A-11m-B"));
  EXPECT_TRUE(LogShows("a query answer or help line was dropped to make room for a move"));
}

TEST_F(IrcEndToEnd, FloodQueuePacesTheReplies) {
  StartServer();
  PlayIn("#room", "flood-burst = 2\nflood-interval = 0.5");
  Command("#room", "!set,A-5m-B");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the bucket is full again
  // Answers that are notices: topics would take each other's place.
  for (const char* line : {"!dist,A,B", "!range,5,A", "!dist,B,A", "!range,5,B"}) {
    player_->Send(std::string("PRIVMSG #room :") + line);
  }
  std::vector<std::chrono::steady_clock::time_point> arrivals;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(player_->NextFrom(kBot, "#room"));
    arrivals.push_back(std::chrono::steady_clock::now());
  }
  // Two at once, then one per half second.
  EXPECT_GE(arrivals[2] - arrivals[0], std::chrono::milliseconds(400));
  EXPECT_GE(arrivals[3] - arrivals[0], std::chrono::milliseconds(900));
}

TEST_F(IrcEndToEnd, ServerPasswordFromAnOwnerOnlyFile) {
  StartServer({.password = "letmein"});
  const std::string secret = folder_.Write("password", "letmein\n", 0600);
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester", "letmein");
  player_->Join("#room");
  StartBot("channels = #room\npassword-file = " + secret);
  GiveOps("#room", kBot);
  EXPECT_EQ(Command("#room", "!set,A-1m-B").Param(1), "A-1m-B");
  const std::string log = folder_.Read("bot.log");
  EXPECT_NE(log.find("PASS <hidden>"), std::string::npos);
  EXPECT_EQ(log.find("letmein"), std::string::npos) << "the password reached the log";
}

TEST_F(IrcEndToEnd, PasswordFileOthersCanReadIsRefused) {
  StartServer({.password = "letmein"});
  const std::string secret = folder_.Write("password", "letmein\n", 0644);
  StartBot("channels = #room\npassword-file = " + secret);
  EXPECT_EQ(bot_->WaitForExit(std::chrono::seconds(10)), 1);
  const std::string log = folder_.Read("bot.log");
  EXPECT_NE(log.find("readable by its owner only"), std::string::npos) << log;
  EXPECT_EQ(log.find("letmein"), std::string::npos);
}

TEST_F(IrcEndToEnd, TlsWithTheServersCertificateTrusted) {
  StartServer({.password = "", .tls = true});
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#room");
  StartBot("channels = #room\ntls = yes\nport = " + std::to_string(server_->tlsPort()) +
           "\ntls-ca-file = " + server_->certificateFile());
  GiveOps("#room", kBot);
  EXPECT_EQ(Command("#room", "!set,A-1m-B").Param(1), "A-1m-B");
}

TEST_F(IrcEndToEnd, TlsRefusesAnUnknownCertificate) {
  StartServer({.password = "", .tls = true});
  player_ = std::make_unique<ScriptedClient>(server_->port(), "tester");
  player_->Join("#room");
  StartBot("channels = #room\ntls = yes\nport = " + std::to_string(server_->tlsPort()));
  EXPECT_TRUE(LogShows("certificate verify failed"));
  EXPECT_TRUE(LogShows("connecting again in"));
  EXPECT_FALSE(player_->WaitFor(Is("JOIN", kBot), std::chrono::milliseconds(200)));
}

}  // namespace
}  // namespace distline::irc::e2e

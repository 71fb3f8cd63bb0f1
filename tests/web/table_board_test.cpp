#include "host/web/table_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/channel_history.h"
#include "host/web/map_json.h"
#include "host/web/page_history.h"
#include "host/web/request_rate.h"

namespace distline::web {
namespace {

TEST(TableBoard, ShowsOnlyChannelsKnownNotToBeSecret) {
  TableBoard board({"#Staff"});
  std::vector<std::string> heard;
  board.Listen([&heard](const TableSnapshot& channel) {
    heard.push_back(channel.name + (channel.hidden ? " hidden" : " shown"));
  });
  const auto now = std::chrono::system_clock::now();

  board.Changed("#room", {"A-5m-B", ""}, "alice", "!set,A-5m-B", now);
  EXPECT_EQ(board.Visible("#room"), nullptr) << "modes not known yet";
  board.SetSecret("#ROOM", false);
  ASSERT_NE(board.Visible("#Room"), nullptr);
  EXPECT_EQ(board.Visible("#room")->changedBy, "alice");

  board.Changed("#staff", {"X-1m-Y", ""}, "gm", "", now);
  board.SetSecret("#staff", false);
  EXPECT_EQ(board.Visible("#staff"), nullptr) << "listed in web-hide";

  board.SetSecret("#room", true);
  EXPECT_EQ(board.Visible("#room"), nullptr);
  EXPECT_TRUE(board.VisibleWithMap().empty());
  EXPECT_EQ(heard, (std::vector<std::string>{"#room shown", "#room hidden"}));
}

// The board compares names as it is told to (the IRC server's CASEMAPPING,
// handed over by the bot): a new fold keys every channel afresh and matches
// web-hide again.
TEST(TableBoard, ComparesNamesByTheFoldItIsGiven) {
  const TableBoard::NameFold bracketsFold = [](std::string_view name) {
    std::string folded;
    for (const char c : name) {
      folded += c == '[' ? '{' : c == ']' ? '}' : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return folded;
  };
  TableBoard board({"#Staff[1]"});
  board.SetSecret("#Room[1]", false);
  board.SetSecret("#staff{1}", false);
  EXPECT_EQ(board.Visible("#room{1}"), nullptr) << "ASCII case only until told";
  ASSERT_NE(board.Visible("#ROOM[1]"), nullptr);
  ASSERT_NE(board.Visible("#staff{1}"), nullptr) << "not the channel web-hide names yet";
  std::vector<std::string> heard;
  board.Listen([&heard](const TableSnapshot& channel) {
    heard.push_back(channel.name + (channel.hidden ? " hidden" : " shown"));
  });
  board.UseFold(bracketsFold);
  ASSERT_NE(board.Visible("#room{1}"), nullptr);
  EXPECT_EQ(board.Visible("#room{1}")->name, "#Room[1]");
  EXPECT_EQ(board.Visible("#room{1}")->key, "#room{1}");
  EXPECT_EQ(board.Visible("#staff{1}"), nullptr) << "web-hide matched under the new fold";
  EXPECT_EQ(heard, std::vector<std::string>{"#staff{1} hidden"});
}

TEST(TableBoard, KeepsABoundedHistoryOfChanges) {
  TableBoard board;
  board.SetSecret("#room", false);
  const auto now = std::chrono::system_clock::now();
  board.Changed("#room", {"A-1m-B", ""}, "", "", now);  // shown at the start: no change
  for (std::size_t i = 0; i < kHistoryKept + 5; ++i) {
    board.Changed("#room", {"A-" + std::to_string(i + 2) + "m-B", ""}, "bob", "!right,1,B", now);
  }
  const TableSnapshot* room = board.Visible("#room");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->history.size(), kHistoryKept);
  EXPECT_EQ(room->history.back().line, "A-" + std::to_string(kHistoryKept + 6) + "m-B");
}

ShownTopic Shown(ShownTopic::Source source, std::string topic, std::string who,
                 std::string what = "") {
  ShownTopic shown;
  shown.source = source;
  shown.channel = "#room";
  shown.parts = ReadTopic(topic);
  shown.topic = std::move(topic);
  shown.who = std::move(who);
  shown.what = std::move(what);
  shown.when = std::chrono::system_clock::from_time_t(1765767600);
  return shown;
}

// The page draws what the channel shows as the bot reads it: the map, the
// text after it, and who made it so.
TEST(TableBoard, ShowsTheTopicAsTheBotReadsIt) {
  TableBoard board;
  board.SetSecret("#room", false);
  using Source = ShownTopic::Source;
  const struct {
    ShownTopic shown;
    const char* line;
    const char* rest;
    const char* changedBy;
    std::size_t changes;  // in the history
  } rows[] = {
      {Shown(Source::Found, "A-5m-Bob", ""), "A-5m-Bob", "", "", 0},
      {Shown(Source::Found, "A-5m-Bob", "dave"), "A-5m-Bob", "", "dave", 0},  // 333: credit only
      {Shown(Source::Ours, "Orc-5m-Bob | round 2", "alice", "!set,Orc-5m-Bob"), "Orc-5m-Bob",
       "round 2", "alice", 1},
      {Shown(Source::Other, "2026-12-18 next session", "carol"), "", "2026-12-18 next session",
       "carol", 2},
      // a first word CP932 cannot write is no map for the bot, nor for the page
      {Shown(Source::Other, "Orc\u202e-5m-Bob", "carol"), "", "Orc\u202e-5m-Bob", "carol", 3},
      {Shown(Source::Other, "\u200b-5m-\u200b | x", "carol"), "", "\u200b-5m-\u200b | x", "carol",
       4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown.topic + " by " + row.shown.who);
    board.Show(row.shown);
    const TableSnapshot* room = board.Visible("#room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->line, row.line);
    EXPECT_EQ(room->rest, row.rest);
    EXPECT_EQ(room->changedBy, row.changedBy);
    EXPECT_EQ(room->history.size(), row.changes);
    EXPECT_EQ(board.VisibleWithMap().size(), *row.line == '\0' ? 0U : 1U);
  }
  // A topic the network's encoding could not read changes nothing.
  ShownTopic unreadable = Shown(Source::Other, "", "carol");
  unreadable.readable = false;
  board.Show(unreadable);
  EXPECT_EQ(board.Visible("#room")->history.size(), 4U);
}

// With the bot's history book as its source, the page lists what !history
// lists: after a restart the book's changes, credited to their players, and
// a map the bot put back (after a server restart) adds no entry.
TEST(TableBoard, ListsTheHistoryBookAsTheBotKeepsIt) {
  HistoryBook book;
  book.Record("#room", {distline::HistoryEntry::Kind::Command, 1765767000, "alice",
                        "!set,Orc-5m-Bob", "", "Orc-5m-Bob"});
  book.Record("#room", {distline::HistoryEntry::Kind::Command, 1765767100, "bob", "!left,2,Bob",
                        "Orc-5m-Bob", "Orc-3m-Bob"});
  TableBoard board;
  board.ReadHistoryFrom([&book](std::string_view channel) { return PageHistory(book.Find(channel)); });
  board.SetSecret("#room", false);
  using Source = ShownTopic::Source;
  const struct {
    ShownTopic shown;
    const char* changedBy;
    std::vector<std::string> who;  // of the history, oldest first
  } rows[] = {
      // The bot's restart: the topic found on joining, then the server's
      // 333 naming the bot, which set it.
      {Shown(Source::Found, "Orc-3m-Bob", ""), "bob", {"alice", "bob"}},
      {Shown(Source::Found, "Orc-3m-Bob", "distbot"), "bob", {"alice", "bob"}},
      // The server's restart: the bot puts its stored map back.
      {Shown(Source::Ours, "Orc-3m-Bob", "distbot"), "bob", {"alice", "bob"}},
      // A map the book does not know (set while the bot was away).
      {Shown(Source::Found, "Elf-1m-Bob", ""), "", {"alice", "bob"}},
      {Shown(Source::Found, "Elf-1m-Bob", "carol"), "carol", {"alice", "bob"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown.topic + " by " + row.shown.who);
    board.Show(row.shown);
    const TableSnapshot* room = board.Visible("#room");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->changedBy, row.changedBy);
    std::vector<std::string> who;
    for (const HistoryEntry& entry : room->history) who.push_back(entry.who);
    EXPECT_EQ(who, row.who);
  }
  const HistoryEntry& newest = board.Visible("#room")->history.back();
  EXPECT_EQ(newest.what, "!left,2,Bob");
  EXPECT_EQ(newest.line, "Orc-3m-Bob");
  EXPECT_EQ(newest.when, std::chrono::system_clock::from_time_t(1765767100));
}

TEST(TableBoard, JsonCarriesTheTextAfterTheMap) {
  TableBoard board;
  board.SetSecret("#room", false);
  board.Show(Shown(ShownTopic::Source::Ours, "Orc-5m-Bob | round 2", "alice", "!set,Orc-5m-Bob"));
  const std::string json = MapJson(*board.Visible("#room"));
  EXPECT_NE(json.find("\"line\":\"Orc-5m-Bob\",\"rest\":\"round 2\""), std::string::npos) << json;
}

TEST(RequestRate, AllowsABurstThenTheRate) {
  RequestRate rate;
  const auto start = RequestRate::Clock::now();
  int allowed = 0;
  for (int i = 0; i < 1000; ++i) allowed += rate.Allow("192.0.2.1", start) ? 1 : 0;
  EXPECT_EQ(allowed, static_cast<int>(kRequestBurst));
  EXPECT_TRUE(rate.Allow("192.0.2.2", start)) << "another address has its own bucket";
  EXPECT_TRUE(rate.Allow("192.0.2.1", start + std::chrono::seconds(1)));
}

}  // namespace
}  // namespace distline::web

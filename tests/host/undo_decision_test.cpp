/*
 * Tests DecideUndo, which reads a channel's recorded changes and an UndoRequest and either refuses
 * with a reason or returns the map to restore, the entry it takes back and an Undo entry to
 * record. The caller appends that record, so the next decision sees the undo as the newest change
 * and a second undo redoes it. TopicWithMapInFront, the recent-changes listing and its age texts
 * are checked too.
 */
#include "host/core/undo_decision.h"

#include <gtest/gtest.h>

#include "host/core/history_listing.h"

namespace distline {
namespace {

using Kind = HistoryEntry::Kind;
using Refusal = UndoDecision::Refusal;

// Each entry's fields are, in order: kind, time, nick, command, map before and map after. The
// newest change is therefore bob's move from A-5m-B to A-2m-B.
ChannelHistory TwoChanges() {
  ChannelHistory history;
  history.entries = {{Kind::Command, 100, "ann", "!set,A-5m-B", "", "A-5m-B"},
                     {Kind::Command, 160, "bob", "!left,3,B", "A-5m-B", "A-2m-B"}};
  return history;
}

// The request comes at time 200, 40 s after bob's change, and carries the map the channel shows
// now, which DecideUndo checks against the newest entry's map after.
UndoRequest Asking(std::string_view nick, std::string_view currentMap, bool op = false) {
  return {nick, "", "!undo", 200, op, currentMap};
}

// Only the newest change can be undone, so ann, who made the older one, is refused like a
// stranger. Nicks match without case, and an operator may undo anyone's change. A refusal names
// bob.
TEST(UndoDecision, WhoMayTakeBackTheNewestChange) {
  const ChannelHistory history = TwoChanges();
  const struct {
    const char* name;
    UndoRequest request;
    Refusal refusal;
    const char* author;
  } rows[] = {
      {"its author", Asking("bob", "A-2m-B"), Refusal::None, ""},
      {"its author in another case", Asking("BOB", "A-2m-B"), Refusal::None, ""},
      {"an operator", Asking("eve", "A-2m-B", true), Refusal::None, ""},
      {"someone else", Asking("eve", "A-2m-B"), Refusal::NotYours, "bob"},
      {"the author of an older change", Asking("ann", "A-2m-B"), Refusal::NotYours, "bob"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const UndoDecision decision = DecideUndo(&history, row.request);
    EXPECT_EQ(decision.refusal, row.refusal);
    EXPECT_EQ(decision.author, row.author);
    if (row.refusal != Refusal::None) continue;
    // The map to restore is the undone entry's map before: A-2m-B goes back to A-5m-B.
    EXPECT_EQ(decision.restoreCp932, "A-5m-B");
    EXPECT_FALSE(decision.inFrontOfTopic);
    EXPECT_EQ(decision.undone, history.entries.back());
    // The record swaps the undone entry's maps, takes the request's time 200 and the asker's nick,
    // and keeps "!undo" as its command.
    EXPECT_EQ(decision.record,
              (HistoryEntry{Kind::Undo, 200, std::string(row.request.nick), "!undo", "A-2m-B",
                            "A-5m-B"}));
  }
}

TEST(UndoDecision, WhatCannotBeUndone) {
  const ChannelHistory history = TwoChanges();
  // Holds only the !set that made the first map, so there is no earlier map to return to.
  ChannelHistory firstMap;
  firstMap.entries = {history.entries.front()};
  const ChannelHistory empty;
  const struct {
    const char* name;
    const ChannelHistory* history;
    UndoRequest request;
    Refusal refusal;
  } rows[] = {
      {"a channel never recorded", nullptr, Asking("ann", ""), Refusal::NothingToUndo},
      {"a channel with no entries", &empty, Asking("ann", ""), Refusal::NothingToUndo},
      // The map shown is not the one recorded last: the map before that
      // change is no longer the one before.
      {"a map changed unseen", &history, Asking("bob", "A-9m-B", true), Refusal::MapChangedSince},
      {"the first map of the channel", &firstMap, Asking("ann", "A-5m-B"), Refusal::NoEarlierMap},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DecideUndo(row.history, row.request).refusal, row.refusal);
  }
}

// The right to take a change back is the person's who made it: a nick
// somebody else took since gives none, the same person under a new nick
// keeps it. A change written without an identity (an older host's file)
// is its nick's.
TEST(UndoDecision, TheAuthorIsThePersonNotTheNick) {
  // An identity is user@host, optionally followed by a blank and an account. When both sides give
  // an account, the accounts decide; when the asker gives none, user@host decides. An entry with
  // no identity falls back to its nick, compared without case.
  const struct {
    const char* name;
    const char* authorIdentity;
    const char* nick;
    const char* identity;
    Refusal refusal;
  } rows[] = {
      {"the same connection", "~bob@h1", "bob", "~bob@h1", Refusal::None},
      {"the same person renamed", "~bob@h1", "robert", "~bob@h1", Refusal::None},
      {"the nick taken by another connection", "~bob@h1", "bob", "~mal@h2", Refusal::NotYours},
      {"the nick and user taken from another host", "~bob@h1", "bob", "~bob@h2",
       Refusal::NotYours},
      {"the same account from another host", "~bob@h1 bob", "bob_", "~b@h3 bob", Refusal::None},
      {"another account on the same host", "~bob@h1 bob", "bob", "~bob@h1 mallory",
       Refusal::NotYours},
      {"an account not told this time", "~bob@h1 bob", "bob", "~bob@h1", Refusal::None},
      {"an old entry, by nick", "", "BOB", "~mal@h2", Refusal::None},
      {"an old entry, another nick", "", "robert", "~bob@h1", Refusal::NotYours},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ChannelHistory history = TwoChanges();
    history.entries.back().identity = row.authorIdentity;
    UndoRequest request = Asking(row.nick, "A-2m-B");
    request.identity = row.identity;
    const UndoDecision decision = DecideUndo(&history, request);
    EXPECT_EQ(decision.refusal, row.refusal);
    if (row.refusal == Refusal::NotYours) {
      // A refusal on identity still names the entry's nick, not its identity.
      EXPECT_EQ(decision.author, "bob");
    }
    // The undo is recorded under the nick that asked, and its identity.
    if (row.refusal == Refusal::None) {
      // The undo is recorded under the asker's nick and identity, so only the person who undid it
      // may redo it.
      EXPECT_EQ(decision.record.nick, row.nick);
      EXPECT_EQ(decision.record.identity, row.identity);
    }
  }
}

// The undo is an entry of its own, so an undo right after it takes it back.
TEST(UndoDecision, ASecondUndoRedoes) {
  ChannelHistory history = TwoChanges();
  const UndoDecision undo = DecideUndo(&history, Asking("bob", "A-2m-B"));
  ASSERT_EQ(undo.refusal, Refusal::None);
  history.entries.push_back(undo.record);

  // Only the one who undid (or an operator) may redo.
  EXPECT_EQ(DecideUndo(&history, Asking("ann", "A-5m-B")).author, "bob");
  // The channel now shows A-5m-B, the undo's map after, so the changed-since check passes and the
  // redo restores the undo's map before, A-2m-B.
  const UndoDecision redo = DecideUndo(&history, Asking("bob", "A-5m-B"));
  ASSERT_EQ(redo.refusal, Refusal::None);
  EXPECT_EQ(redo.restoreCp932, "A-2m-B");
  EXPECT_EQ(redo.record.before, "A-5m-B");
  EXPECT_EQ(redo.record.after, "A-2m-B");
}

TEST(UndoDecision, AMapLostToAHandSetTopicComesBackInFrontOfIt) {
  ChannelHistory history = TwoChanges();
  // A Topic entry with no map after stands for a hand-set topic that pushed the map out; undo
  // brings back its map before.
  history.entries.push_back({Kind::Topic, 180, "cat", "Break, back in 10 minutes", "A-2m-B", ""});
  const UndoDecision decision = DecideUndo(&history, Asking("cat", ""));
  ASSERT_EQ(decision.refusal, Refusal::None);
  // inFrontOfTopic tells the caller to put the restored map before the topic now shown instead of
  // replacing it. bob is refused because the newest change is cat's.
  EXPECT_TRUE(decision.inFrontOfTopic);
  EXPECT_EQ(decision.restoreCp932, "A-2m-B");
  EXPECT_EQ(DecideUndo(&history, Asking("bob", "")).refusal, Refusal::NotYours);

  // A topic set by hand that holds a map of its own replaces the map.
  history.entries.back().after = "X-1m-Y";
  // With a map after, the hand-set topic is undone like any change: the asker must show X-1m-Y,
  // and the restore replaces it.
  EXPECT_FALSE(DecideUndo(&history, Asking("cat", "X-1m-Y")).inFrontOfTopic);

  const struct {
    const char* map;
    const char* topic;
    const char* joined;
  } rows[] = {
      {"A-2m-B", "Break, back in 10 minutes", "A-2m-B | Break, back in 10 minutes"},
      {"A-2m-B", "  spaced  ", "A-2m-B | spaced"},
      {"A-2m-B", "", "A-2m-B"},
      {"A-2m-B", "   ", "A-2m-B"},
  };
  // The topic is trimmed and joined after the map with " | ". A blank topic leaves the map alone,
  // so "  spaced  " gives "A-2m-B | spaced".
  for (const auto& row : rows) EXPECT_EQ(TopicWithMapInFront(row.map, row.topic), row.joined);
}

TEST(HistoryListing, TheLastFiveChangesOldestFirst) {
  ChannelHistory history;
  for (int i = 0; i < 7; ++i) {
    history.entries.push_back({Kind::Command, 1000 + i * 60, "p" + std::to_string(i),
                               "!right," + std::to_string(i), "", "A-" + std::to_string(i) + "m-B"});
  }
  // Entries fall at 1000, 1060 … 1360. At 1420 the default of five keeps p2 to p6, oldest first:
  // p2's age is 1420 − 1120 = 300 s, and p6's is 60 s.
  const auto lines = RecentChanges(&history, 1000 + 7 * 60);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.front().nick, "p2");
  EXPECT_EQ(lines.front().ageSeconds, 300);
  EXPECT_EQ(lines.back().nick, "p6");
  EXPECT_EQ(lines.back().command, "!right,6");
  EXPECT_EQ(lines.back().mapCp932, "A-6m-B");
  EXPECT_EQ(lines.back().ageSeconds, 60);
  EXPECT_TRUE(RecentChanges(nullptr, 0).empty());
  // A clock set back shows no negative ages.
  EXPECT_EQ(RecentChanges(&history, 0).back().ageSeconds, 0);
  EXPECT_EQ(RecentChanges(&history, 2000, 2).size(), 2u);
}

// AgeText floors to one unit: seconds below 60, minutes below 3600, hours up to 47 h 59 min 59 s,
// days from 48 h on. A negative age reads as 0 s.
TEST(HistoryListing, Ages) {
  const struct {
    std::int64_t seconds;
    const char* english;
    const char* japanese;
  } rows[] = {
      {-3, "0 s ago", "0秒前"},        {0, "0 s ago", "0秒前"},
      {59, "59 s ago", "59秒前"},      {60, "1 min ago", "1分前"},
      {3599, "59 min ago", "59分前"},  {3600, "1 h ago", "1時間前"},
      {47 * 3600 + 3599, "47 h ago", "47時間前"},
      {2 * 86400, "2 days ago", "2日前"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.seconds);
    EXPECT_EQ(AgeText(row.seconds, Language::English), row.english);
    EXPECT_EQ(AgeText(row.seconds, Language::Japanese), row.japanese);
  }
}

}  // namespace
}  // namespace distline

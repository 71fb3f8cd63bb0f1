#include "host/core/channel_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "host/core/history_format.h"

namespace distline {
namespace {

HistoryEntry Change(std::int64_t time, std::string nick, std::string before, std::string after) {
  return {HistoryEntry::Kind::Command, time, std::move(nick), "!left,1", std::move(before),
          std::move(after)};
}

TEST(ChannelHistory, KeepsTheNewestTwentyEntriesOfEachChannel) {
  HistoryBook book;
  for (int i = 0; i < 25; ++i) {
    ASSERT_FALSE(book.Record("#room", Change(i, "ann", "A-" + std::to_string(i) + "m-B",
                                             "A-" + std::to_string(i + 1) + "m-B")));
  }
  ASSERT_FALSE(book.Record("#other", Change(3, "bob", "", "X-1m-Y")));
  const ChannelHistory* room = book.Find("#room");
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->entries.size(), kHistoryDepth);
  EXPECT_EQ(room->entries.front().time, 5);
  EXPECT_EQ(room->entries.back().after, "A-25m-B");
  EXPECT_EQ(book.Find("#other")->entries.size(), 1u);
  EXPECT_EQ(book.Find("#nowhere"), nullptr);
}

// A change the book cannot keep must not leave the entries before it in
// place: an undo would bring back a map that was not the one before.
TEST(ChannelHistory, AChangeOverItsBoundsClearsTheChannel) {
  const std::string longMap(kMaxHistoryMapBytes + 1, 'A');
  const std::string longNick(kMaxHistoryNickBytes + 1, 'n');
  const struct {
    const char* name;
    HistoryEntry entry;
    HistoryRefusal refusal;
  } rows[] = {
      {"map after", Change(2, "ann", "A-1m-B", longMap), HistoryRefusal::MapTooLong},
      {"map before", Change(2, "ann", longMap, "A-1m-B"), HistoryRefusal::MapTooLong},
      {"nick", Change(2, longNick, "A-1m-B", "A-2m-B"), HistoryRefusal::NickTooLong},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HistoryBook book;
    ASSERT_FALSE(book.Record("#room", Change(1, "ann", "", "A-1m-B")));
    EXPECT_EQ(book.Record("#room", row.entry), row.refusal);
    EXPECT_TRUE(book.Find("#room")->entries.empty());
  }
  HistoryBook book;
  EXPECT_EQ(book.Record(std::string(kMaxHistoryChannelBytes + 1, 'c'), Change(1, "a", "", "A")),
            HistoryRefusal::ChannelNameTooLong);
}

TEST(ChannelHistory, ALongCommandIsKeptCutAtACharacter) {
  HistoryBook book;
  HistoryEntry entry = Change(1, "ann", "A-1m-B", "A-2m-B");
  entry.command = "!set," + std::string(kMaxHistoryCommandBytes, 'x');
  entry.command.replace(kMaxHistoryCommandBytes - 1, 3, "距");  // straddles the bound
  ASSERT_FALSE(book.Record("#room", entry));
  const std::string& kept = book.Find("#room")->entries.back().command;
  EXPECT_EQ(kept.size(), kMaxHistoryCommandBytes - 1);
  EXPECT_EQ(CutAtCharacter("a距", 2), "a");
  EXPECT_EQ(CutAtCharacter("a距", 4), "a距");
}

// However much is fed in, the book stays within the size its file may
// have, giving up its oldest changes first.
TEST(ChannelHistory, TheWholeBookStaysWithinTheFileBound) {
  HistoryBook book;
  const std::string map(kMaxHistoryMapBytes, '\x81');
  std::int64_t time = 0;
  for (int channel = 0; channel < 120; ++channel) {
    for (std::size_t i = 0; i < kHistoryDepth; ++i) {
      ASSERT_FALSE(book.Record("#c" + std::to_string(channel), Change(++time, "ann", map, map)));
    }
  }
  EXPECT_LE(book.Cost(), kHistoryBudget);
  // Even maps of nothing but escaped bytes fit the file.
  const std::string text = WriteHistoryText(book);
  EXPECT_LE(text.size(), kMaxHistoryFileBytes);
  EXPECT_EQ(ReadHistoryText(text).Find("#c119")->entries.size(), kHistoryDepth);
  // The channel changed last is whole; the first ones gave up their entries.
  EXPECT_EQ(book.Find("#c119")->entries.size(), kHistoryDepth);
  EXPECT_TRUE(book.Find("#c0") == nullptr || book.Find("#c0")->entries.empty());
}

TEST(ChannelHistory, TheLeastRecentlyChangedChannelMakesRoom) {
  HistoryBook book;
  for (std::size_t i = 0; i <= kMaxHistoryChannels; ++i) {
    // #c0 changed last of all, so #c1 is the one to go.
    const std::int64_t time = i == 0 ? 1'000'000 : static_cast<std::int64_t>(i);
    ASSERT_FALSE(book.Record("#c" + std::to_string(i), Change(time, "ann", "", "A-1m-B")));
  }
  EXPECT_EQ(book.channels().size(), kMaxHistoryChannels);
  EXPECT_NE(book.Find("#c0"), nullptr);
  EXPECT_EQ(book.Find("#c1"), nullptr);
  EXPECT_NE(book.Find("#c" + std::to_string(kMaxHistoryChannels)), nullptr);
}

// Labels without an identity (from an older host's file, or the console)
// are the nick's.
TEST(ChosenLabels, OnePerNickAndChannelFollowingNickChanges) {
  HistoryBook book;
  ASSERT_FALSE(book.ChooseLabel("#room", {"alice"}, "Alice"));
  ASSERT_FALSE(book.ChooseLabel("#room", {"bob"}, "Bob"));
  ASSERT_FALSE(book.ChooseLabel("#hall", {"alice"}, "Orc"));
  ASSERT_FALSE(book.ChooseLabel("#room", {"ALICE"}, "Alicia"));  // the same nick
  ASSERT_FALSE(book.Record("#room", Change(1, "alice", "A-1m-B", "A-2m-B")));
  EXPECT_EQ(book.LabelOf("#room", {"alice"}), "Alicia");
  EXPECT_EQ(book.LabelOf("#hall", {"Alice"}), "Orc");
  EXPECT_EQ(book.LabelOf("#room", {"carol"}), std::nullopt);

  // Choices follow the nick, the changes keep the nick they were made
  // under; a nick the book does not know changes nothing, so the file need
  // not be written again.
  EXPECT_FALSE(book.RenameNick("carol", "caroline", ""));
  EXPECT_TRUE(book.RenameNick("bob", "bobby", ""));
  EXPECT_TRUE(book.RenameNick("alice", "al", ""));
  EXPECT_EQ(book.LabelOf("#room", {"al"}), "Alicia");
  EXPECT_EQ(book.LabelOf("#hall", {"al"}), "Orc");
  EXPECT_EQ(book.LabelOf("#room", {"alice"}), std::nullopt);
  EXPECT_EQ(book.LabelOf("#room", {"bobby"}), "Bob");
  EXPECT_EQ(book.Find("#room")->entries.back().nick, "alice");

  // Taking a nick whose owner chose a label replaces that choice.
  book.RenameNick("al", "bobby", "");
  EXPECT_EQ(book.LabelOf("#room", {"bobby"}), "Alicia");
  EXPECT_EQ(book.Find("#room")->labels.size(), 1u);

  book.ForgetLabel("#room", {"BOBBY"});
  EXPECT_EQ(book.LabelOf("#room", {"bobby"}), std::nullopt);
}

// A label with an identity is its player's: the nick it shows follows
// that player, and whoever takes the nick gets nothing. One rule for every
// way of leaving (QUIT, PART, KICK): the label stays the player's, showing
// no nick until they are seen again.
TEST(ChosenLabels, BelongToThePersonNotTheNick) {
  constexpr std::string_view kAlice = "~alice@h1";
  constexpr std::string_view kMallory = "~mallory@h2";
  const struct {
    const char* name;
    std::function<void(HistoryBook&)> events;  // after alice chose Alice in #room
    Person asker;
    std::optional<std::string> label;  // what the asker plays
    const char* shown;                 // the nick the label shows
  } rows[] = {
      {"a NICK by the same connection", [&](HistoryBook& book) {
         EXPECT_TRUE(book.RenameNick("alice", "alicia", kAlice));
       }, {"alicia", kAlice}, "Alice", "alicia"},
      {"the nick taken after a QUIT", [&](HistoryBook& book) {
         EXPECT_TRUE(book.PlayerLeft("", "alice"));
         EXPECT_FALSE(book.PlayerSeen("#room", {"alice", kMallory}));
       }, {"alice", kMallory}, std::nullopt, ""},
      {"the nick taken after a PART and a rename out of sight", [&](HistoryBook& book) {
         EXPECT_TRUE(book.PlayerLeft("#room", "alice"));
         book.RenameNick("mallory", "alice", kMallory);
       }, {"alice", kMallory}, std::nullopt, ""},
      {"the nick taken while the bot saw no leaving", [&](HistoryBook& book) {
         EXPECT_TRUE(book.PlayerSeen("#room", {"alice", kMallory}));
       }, {"alice", kMallory}, std::nullopt, ""},
      {"a rename onto the nick by another connection", [&](HistoryBook& book) {
         EXPECT_TRUE(book.RenameNick("mallory", "ALICE", kMallory));
       }, {"ALICE", kMallory}, std::nullopt, ""},
      {"another connection renaming away from the nick", [&](HistoryBook& book) {
         EXPECT_TRUE(book.RenameNick("alice", "mal", kMallory));
       }, {"mal", kMallory}, std::nullopt, ""},
      {"the same person back after a KICK, under another nick", [&](HistoryBook& book) {
         EXPECT_TRUE(book.PlayerLeft("#room", "alice"));
         EXPECT_TRUE(book.PlayerSeen("#room", {"ally", kAlice}));
       }, {"ally", kAlice}, "Alice", "ally"},
      {"a PART from another channel", [&](HistoryBook& book) {
         EXPECT_FALSE(book.PlayerLeft("#hall", "alice"));
       }, {"alice", kAlice}, "Alice", "alice"},
      {"the same account from another host", [&](HistoryBook& book) {
         book.ForgetLabel("#room", {"alice", kAlice});
         ASSERT_FALSE(book.ChooseLabel("#room", {"alice", "~alice@h1 alice"}, "Alice"));
       }, {"al", "~al@h3 alice"}, "Alice", "alice"},
      {"another account on the same host", [&](HistoryBook& book) {
         book.ForgetLabel("#room", {"alice", kAlice});
         ASSERT_FALSE(book.ChooseLabel("#room", {"alice", "~alice@h1 alice"}, "Alice"));
       }, {"alice", "~alice@h1 mallory"}, std::nullopt, "alice"},
      {"another choice by the same person replaces it", [&](HistoryBook& book) {
         ASSERT_FALSE(book.ChooseLabel("#room", {"alicia", kAlice}, "Orc"));
         ASSERT_FALSE(book.ChooseLabel("#room", {"alice", kMallory}, "Gob"));
       }, {"alice", kAlice}, "Orc", "alicia"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HistoryBook book;
    ASSERT_FALSE(book.ChooseLabel("#room", {"alice", kAlice}, "Alice"));
    row.events(book);
    EXPECT_EQ(book.LabelOf("#room", row.asker), row.label);
    const auto& labels = book.Find("#room")->labels;
    const auto alices = std::ranges::find_if(labels, [](const ChosenLabel& chosen) {
      return chosen.identity.starts_with("~alice@h1");
    });
    ASSERT_NE(alices, labels.end());
    EXPECT_EQ(alices->nick, row.shown);
  }
}

// A label without an identity is only what its nick tells, so it leaves
// with the nick: nobody who takes the nick later inherits it.
TEST(ChosenLabels, WithoutAnIdentityLeaveWithTheirNick) {
  for (const char* channel : {"", "#room"}) {
    SCOPED_TRACE(channel);
    HistoryBook book;
    ASSERT_FALSE(book.ChooseLabel("#room", {"carol"}, "Carol"));
    EXPECT_TRUE(book.PlayerLeft(channel, "CAROL"));
    EXPECT_EQ(book.LabelOf("#room", {"carol", "~mallory@h2"}), std::nullopt);
    EXPECT_EQ(book.LabelOf("#room", {"carol"}), std::nullopt);
  }
}

TEST(ChosenLabels, BoundsOnLabelsAndTheirLength) {
  HistoryBook book;
  EXPECT_EQ(book.ChooseLabel("#room", {"ann"}, ""), HistoryRefusal::LabelEmpty);
  EXPECT_EQ(book.ChooseLabel("#room", {"ann"}, std::string(kMaxChosenLabelBytes + 1, 'L')),
            HistoryRefusal::LabelTooLong);
  EXPECT_EQ(book.ChooseLabel("#room", {std::string(kMaxHistoryNickBytes + 1, 'n')}, "L"),
            HistoryRefusal::NickTooLong);
  for (std::size_t i = 0; i <= kMaxChosenLabels; ++i) {
    ASSERT_FALSE(book.ChooseLabel("#room", {"p" + std::to_string(i)}, "L"));
  }
  // The choice made longest ago gave way.
  EXPECT_EQ(book.Find("#room")->labels.size(), kMaxChosenLabels);
  EXPECT_EQ(book.LabelOf("#room", {"p0"}), std::nullopt);
  EXPECT_EQ(book.LabelOf("#room", {"p1"}), "L");
}

}  // namespace
}  // namespace distline

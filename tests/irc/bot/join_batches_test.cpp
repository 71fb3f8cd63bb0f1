/*
 * Tests PlanJoins, which packs channels and their keys into JOIN lines within a byte cap, a
 * per-line target cap and per-prefix channel limits. It also tests JoinLimitsOf, which derives
 * those limits from the server's 005 tokens. Channels a limit forbids come back in overLimit and
 * are not sent.
 */
#include "host/irc/bot/join_batches.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

// Builds count unique channel names, each "#" plus the index, padded with 'x' to nameBytes; for
// example, i = 7 with 9 bytes gives "#7xxxxxxx".
std::vector<JoinTarget> Channels(std::size_t count, std::size_t nameBytes = 9) {
  std::vector<JoinTarget> targets;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name = "#" + std::to_string(i);
    name.resize(nameBytes, 'x');
    targets.push_back({name, ""});
  }
  return targets;
}

// JoinLimits reads as {lineBytes, targetsPerLine, channelLimits}. In "the line limit counts the
// keys", "JOIN #a,#k secret" is 17 bytes, over 16, so the lines split. "JOIN #toolong" is 13
// bytes, over a limit of 8, yet it is still sent on its own line.
TEST(JoinBatches, PacksChannelsIntoFewLines) {
  const struct {
    const char* name;
    std::vector<JoinTarget> targets;
    JoinLimits limits;
    std::vector<std::string> lines;
  } rows[] = {
      {"nothing to join", {}, {}, {}},
      {"one channel", {{"#room", ""}}, {}, {"JOIN #room"}},
      {"several in one line", {{"#a", ""}, {"#b", ""}, {"&c", ""}}, {}, {"JOIN #a,#b,&c"}},
      {"TARGMAX caps a line", {{"#a", ""}, {"#b", ""}, {"#c", ""}}, {510, 2, {}},
       {"JOIN #a,#b", "JOIN #c"}},
      // Keys are matched to channels by position, so keyed channels lead.
      {"keys", {{"#a", ""}, {"#k1", "one"}, {"#b", ""}, {"#k2", "two"}}, {},
       {"JOIN #k1,#k2,#a,#b one,two"}},
      {"the line limit counts the keys", {{"#a", ""}, {"#k", "secret"}}, {16, {}, {}},
       {"JOIN #a", "JOIN #k secret"}},
      {"a line of exactly the limit", {{"#a", ""}, {"#b", ""}}, {10, {}, {}}, {"JOIN #a,#b"}},
      {"one byte over it", {{"#a", ""}, {"#b", ""}}, {9, {}, {}}, {"JOIN #a", "JOIN #b"}},
      {"a name too long for any line goes alone", {{"#a", ""}, {"#toolong", ""}, {"#b", ""}},
       {8, {}, {}}, {"JOIN #a", "JOIN #toolong", "JOIN #b"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const JoinPlan plan = PlanJoins(row.targets, row.limits);
    EXPECT_EQ(plan.lines, row.lines);
    // No row sets channel limits, so nothing may be held back.
    EXPECT_TRUE(plan.overLimit.empty());
  }
}

// Fifty channels of nine bytes go in one line; every line stays within the
// 512 bytes of an IRC line with its CR LF, and no channel is lost.
TEST(JoinBatches, ManyChannelsFillLinesToTheByteLimit) {
  const auto targets = Channels(200, 20);
  const JoinPlan plan = PlanJoins(targets, {});
  std::size_t named = 0;
  for (const auto& line : plan.lines) {
    // Two bytes are added for the CR LF that ends each line on the wire.
    EXPECT_LE(line.size() + 2, 512u);
    // None of these channels has a key, so commas plus one counts the channels in a line.
    named += static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
  }
  EXPECT_EQ(named, targets.size());
  EXPECT_EQ(plan.lines.size(), 9u);  // 24 channels of 20 bytes and a comma fit in 505
  // Fifty names of 9 bytes take 5 + 450 + 49 = 504 bytes, within 510.
  EXPECT_EQ(PlanJoins(Channels(50), {}).lines.size(), 1u);
}

// The third argument lists channels already joined, and these count toward the limits. "#in" plus
// "#a" fills the two "#" slots, and "&b" fills the one "&" slot, so "#c" and "&d" are held back.
// "+e" matches no prefix and is sent.
TEST(JoinBatches, ChannelsBeyondChanlimitAreNotSent) {
  const JoinLimits limits{510, std::nullopt, {{"#", 2}, {"&", 1}}};
  const JoinPlan plan =
      PlanJoins({{"#a", ""}, {"&b", ""}, {"#c", ""}, {"&d", ""}, {"+e", ""}}, limits, {"#in"});
  EXPECT_EQ(plan.lines, std::vector<std::string>{"JOIN #a,&b,+e"});
  EXPECT_EQ(plan.overLimit, (std::vector<std::string>{"#c", "&d"}));
}

// Rules shown by the rows: the TARGMAX JOIN key is matched in any case; an empty value sets no
// cap; CHANLIMIT entries with an empty or zero count are dropped; MAXCHANNELS applies to the
// CHANTYPES prefixes only when no CHANLIMIT is given.
TEST(JoinBatches, LimitsFromTheServersAnnouncement) {
  const struct {
    const char* tokens;
    std::optional<std::size_t> targets;
    std::vector<std::pair<std::string, std::size_t>> channelLimits;
  } rows[] = {
      {"NETWORK=x", std::nullopt, {}},
      {"TARGMAX=PRIVMSG:4,JOIN:5,NAMES:1", 5, {}},
      {"TARGMAX=PRIVMSG:4,JOIN:", std::nullopt, {}},
      {"TARGMAX=join:3", 3, {}},
      {"CHANLIMIT=#&:50", std::nullopt, {{"#&", 50}}},
      {"CHANLIMIT=#:20,&:", std::nullopt, {{"#", 20}}},
      {"MAXCHANNELS=10 CHANTYPES=#&+", std::nullopt, {{"#&+", 10}}},
      {"CHANLIMIT=#:5 MAXCHANNELS=10", std::nullopt, {{"#", 5}}},
      {"CHANLIMIT=#&+:0", std::nullopt, {}},  // ngIRCd's "MaxJoins = 0": no limit
      {"CHANLIMIT=#:0,&:5", std::nullopt, {{"&", 5}}},
      {"MAXCHANNELS=0", std::nullopt, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tokens);
    ServerSupport support;
    support.Apply(*ParseMessage(":irc.example.net 005 distbot " + std::string(row.tokens) +
                                " :are supported by this server"));
    const JoinLimits limits = JoinLimitsOf(support);
    EXPECT_EQ(limits.lineBytes, 510u);
    EXPECT_EQ(limits.targetsPerLine, row.targets);
    std::vector<std::pair<std::string, std::size_t>> channelLimits;
    for (const auto& limit : limits.channelLimits) {
      channelLimits.emplace_back(limit.prefixes, limit.limit);
    }
    EXPECT_EQ(channelLimits, row.channelLimits);
  }
}

}  // namespace
}  // namespace distline::irc

/*
 * Tests ServerSupport, which reads the tokens of 005 replies through Apply and answers from the
 * table they build: Value returns a token's unescaped text, TopicLength reads TOPICLEN, and
 * casemapping, SameName and FoldedName compare channel names under the announced CASEMAPPING.
 * Apply returns how many tokens it refused. It refuses them once the table reaches
 * kMaxSupportTokens entries or kMaxSupportBytes of content. A token with a leading "-" withdraws
 * an earlier one, and the answer then falls back to its default.
 */
#include "host/irc/wire/isupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/irc/wire/message.h"

namespace distline::irc {
namespace {

// Wraps the tokens the way a server sends them: the client's nick comes first and the readable
// trailing text comes last, so Apply sees a realistic 005.
Message Isupport(std::vector<std::string> tokens) {
  Message message;
  message.command = "005";
  message.params.push_back("distbot");
  for (auto& token : tokens) message.params.push_back(std::move(token));
  message.params.push_back("are supported by this server");
  return message;
}

TEST(IrcServerSupport, KeepsABoundedTable) {
  ServerSupport support;
  std::size_t ignored = 0;
  // Each round adds one new key. The first kMaxSupportTokens keys fill the table and each later
  // one is refused, so the sum of Apply's returns equals kMaxSupportTokens.
  for (std::size_t i = 0; i < 2 * kMaxSupportTokens; ++i) {
    ignored += support.Apply(Isupport({"K" + std::to_string(i) + "=v"}));
  }
  EXPECT_EQ(ignored, kMaxSupportTokens);
  // Known tokens still change, and a withdrawn one makes room.
  EXPECT_EQ(support.Apply(Isupport({"K0=w", "-K1", "TOPICLEN=300"})), 0u);
  EXPECT_EQ(support.Value("K0"), "w");
  EXPECT_EQ(support.TopicLength(), 300u);
  // The slot freed by -K1 is gone, so the table is full again and this key is refused.
  EXPECT_EQ(support.Apply(Isupport({"NEW=1"})), 1u);

  ServerSupport bytes;
  // Each value is a quarter of the byte budget. Three of them, plus their keys, fit. A fourth
  // would pass the budget.
  const std::string big(kMaxSupportBytes / 4, 'v');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bytes.Apply(Isupport({"B" + std::to_string(i) + "=" + big})), 0u);
  EXPECT_EQ(bytes.Apply(Isupport({"B3=" + big})), 1u);
  EXPECT_EQ(bytes.Apply(Isupport({"B0=" + big + big})), 1u);
  EXPECT_EQ(bytes.Value("B0"), big);
}

TEST(IrcServerSupport, ReadsAndWithdrawsTokens) {
  ServerSupport support;
  // No TOPICLEN has been announced, so the optional is empty.
  EXPECT_FALSE(support.TopicLength());
  // EXCEPTS carries no "=", and Value reads it as an empty string. The \x20 escape in NETWORK is
  // decoded to a space.
  support.Apply(Isupport({"TOPICLEN=490", "NICKLEN=30", "NETWORK=A\\x20B", "EXCEPTS"}));
  EXPECT_EQ(support.TopicLength(), 490u);
  EXPECT_EQ(support.Value("NETWORK"), "A B");
  EXPECT_EQ(support.Value("EXCEPTS"), "");
  // Withdrawing TOPICLEN empties TopicLength again. A non-numeric NICKLEN is still stored as raw
  // text.
  support.Apply(Isupport({"-TOPICLEN", "NICKLEN=x"}));
  EXPECT_FALSE(support.TopicLength());
  EXPECT_EQ(support.Value("NICKLEN"), "x");
}

TEST(IrcServerSupport, CaseMappings) {
  // When a row's mapping is null, no CASEMAPPING is applied and the default rfc1459 folds []\~
  // onto {}|^. Under ascii only A–Z fold. Under strict-rfc1459 ~ and ^ stay apart. An unknown
  // mapping name is read as rfc1459.
  struct Row {
    const char* mapping;
    std::string_view a, b;
    bool same;
  };
  const std::vector<Row> rows = {
      {nullptr, "#Room", "#room", true},
      {nullptr, "#a[]\\~", "#A{}|^", true},
      {"ascii", "#a[", "#A{", false},
      {"ascii", "#ROOM", "#room", true},
      {"strict-rfc1459", "#a[~", "#a{^", false},
      {"strict-rfc1459", "#a[", "#a{", true},
      {nullptr, "#room", "#room2", false},
      {nullptr, "#t0001", "#t0002", false},
      {"ascii", "#T0001", "#t0001", true},
      {nullptr, "#\xC3\xA9", "#\xC3\x89", false},  // é and É: only ASCII letters fold
      {nullptr, "#a[", "#ax", false},
      {nullptr, "#Battle[1]", "#battle{1}", true},
      {"rfc1459", "#Battle[1]", "#battle{1}", true},
      {"ascii", "#Battle[1]", "#battle{1}", false},
      {"unknown-mapping", "#a[~", "#A{^", true},  // read as rfc1459
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " " + std::string(row.b));
    ServerSupport support;
    if (row.mapping) support.Apply(Isupport({std::string("CASEMAPPING=") + row.mapping}));
    EXPECT_EQ(support.SameName(row.a, row.b), row.same);
    // Comparing folded names must give the same answer as SameName for every row.
    EXPECT_EQ(support.FoldedName(row.a) == support.FoldedName(row.b), row.same);
  }
}

// A later 005 changes the mapping, and one that withdraws it brings the
// default back.
TEST(IrcServerSupport, CasemappingFollowsTheLatestAnnouncement) {
  ServerSupport support;
  // Before any 005 arrives, the mapping is rfc1459.
  EXPECT_EQ(support.casemapping(), Casemapping::Rfc1459);
  support.Apply(Isupport({"CASEMAPPING=ascii"}));
  EXPECT_EQ(support.casemapping(), Casemapping::Ascii);
  // Under ascii only the letters are lowered; brackets and the tilde stay.
  EXPECT_EQ(support.FoldedName("#Battle[1]~"), "#battle[1]~");
  support.Apply(Isupport({"CASEMAPPING=strict-rfc1459"}));
  EXPECT_EQ(support.FoldedName("#Battle[1]~"), "#battle{1}~");
  support.Apply(Isupport({"-CASEMAPPING"}));
  // With the mapping withdrawn, rfc1459 applies again, and ~ now folds to ^.
  EXPECT_EQ(support.FoldedName("#Battle[1]~"), "#battle{1}^");
}

}  // namespace
}  // namespace distline::irc

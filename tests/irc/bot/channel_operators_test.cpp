// Who the bot takes for a channel operator, from the lines a server sends.
#include "host/irc/bot/channel_operators.h"

#include <gtest/gtest.h>

namespace distline::irc {
namespace {

// One scenario: the 005 tokens announced first, the lines fed in the order given, then whether
// nick must count as an operator of #room afterwards.
struct Row {
  const char* name;
  const char* support;  // the 005 tokens, "" for none
  std::vector<const char*> lines;
  const char* nick;  // asked about in #room
  bool op;
};

// Each row starts from a fresh ServerState and ChannelOperators, so no row depends on another. The
// rows pin down several rules. With no CASEMAPPING announced, names fold as rfc1459, where "[" and
// "{" are one letter, so "@al[ce" answers "AL{CE"; under ascii they differ. With
// PREFIX=(qaohv)~&@%+, "~" counts as an operator and "%" does not. MODE parameters are consumed in
// order: in "+klo-v secret 10 bob carol", k takes secret, l takes 10, o takes bob and -v takes
// carol. The bot's own JOIN, or a later names list, replaces what was known of the channel.
TEST(ChannelOperators, FollowsNamesModesAndDepartures) {
  const Row rows[] = {
      {"@ in the names list", "", {":s 353 distbot = #room :@alice bob"}, "alice", true},
      {"no prefix", "", {":s 353 distbot = #room :@alice bob"}, "bob", false},
      {"voice is no operator", "", {":s 353 distbot = #room :+bob"}, "bob", false},
      {"another case", "", {":s 353 distbot = #room :@Alice"}, "ALICE", true},
      {"the rfc1459 case rule", "", {":s 353 distbot = #room :@al[ce"}, "AL{CE", true},
      {"ascii case rule", "CASEMAPPING=ascii", {":s 353 distbot = #room :@al[ce"}, "al{ce",
       false},
      {"owner from PREFIX", "PREFIX=(qaohv)~&@%+", {":s 353 distbot = #room :~carol"}, "carol",
       true},
      {"half-op is below", "PREFIX=(qaohv)~&@%+", {":s 353 distbot = #room :%dave"}, "dave",
       false},
      {"multi-prefix", "PREFIX=(qaohv)~&@%+", {":s 353 distbot = #room :+@erin"}, "erin", true},
      {"user and host in names", "", {":s 353 distbot = #room :@fay!f@example.net"}, "fay", true},
      {"another channel", "", {":s 353 distbot = #other :@alice"}, "alice", false},
      {"MODE +o", "", {":alice!a@h MODE #room +o bob"}, "bob", true},
      {"MODE -o", "", {":s 353 distbot = #room :@bob", ":alice!a@h MODE #room -o bob"}, "bob",
       false},
      {"MODE parameters of other modes",
       "",
       {":alice!a@h MODE #room +klo-v secret 10 bob carol"},
       "bob",
       true},
      {"MODE +b takes one", "", {":alice!a@h MODE #room +bo *!*@x bob"}, "bob", true},
      {"MODE -l takes none", "", {":alice!a@h MODE #room -l+o bob"}, "bob", true},
      {"MODE names the channel in another case", "", {":alice!a@h MODE #ROOM +o bob"}, "bob",
       true},
      {"MODE in another channel", "", {":alice!a@h MODE #other +o bob"}, "bob", false},
      {"NICK follows", "", {":s 353 distbot = #room :@bob", ":bob!b@h NICK robert"}, "robert",
       true},
      {"the old nick is gone", "", {":s 353 distbot = #room :@bob", ":bob!b@h NICK robert"},
       "bob", false},
      {"PART", "", {":s 353 distbot = #room :@bob", ":bob!b@h PART #room"}, "bob", false},
      {"KICK", "", {":s 353 distbot = #room :@bob", ":x!x@h KICK #room bob :out"}, "bob", false},
      {"QUIT", "", {":s 353 distbot = #room :@bob", ":bob!b@h QUIT :gone"}, "bob", false},
      {"NICK in every channel of the nick",
       "",
       {":s 353 distbot = #other :@bob", ":s 353 distbot = #room :@bob", ":bob!b@h NICK robert"},
       "robert",
       true},
      {"NICK to the same nick in another case",
       "",
       {":s 353 distbot = #room :@bob", ":bob!b@h NICK BOB"},
       "bob",
       true},
      {"QUIT from every channel",
       "",
       {":s 353 distbot = #other :@bob", ":s 353 distbot = #room :@bob", ":bob!b@h QUIT :gone"},
       "bob",
       false},
      {"PART leaves the other channels", "",
       {":s 353 distbot = #room :@bob", ":s 353 distbot = #other :@bob", ":bob!b@h PART #other"},
       "bob", true},
      {"the bot joins again", "",
       {":s 353 distbot = #room :@bob", ":distbot!d@h JOIN #room"}, "bob", false},
      {"a later names list", "",
       {":s 353 distbot = #room :@bob", ":s 353 distbot = #room :bob"}, "bob", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ServerState server;
    server.nick = "distbot";
    // Tokens are applied only when the row has any, so an empty row keeps the server's defaults,
    // which fold names as rfc1459.
    if (*row.support != '\0') {
      server.support.Apply(
          *ParseMessage(":s 005 distbot " + std::string(row.support) + " :are supported"));
    }
    ChannelOperators operators;
    // Lines are received in order against the same server state, so a NICK, PART or QUIT acts on
    // what the earlier 353 lines recorded.
    for (const char* line : row.lines) operators.Receive(*ParseMessage(line), server);
    // Every row asks about #room, so rows naming #other check that a channel's operators do not
    // leak into another channel.
    EXPECT_EQ(operators.IsOperator("#room", row.nick, server), row.op);
  }
}

// Operators learnt under one CASEMAPPING are found under the next, as the
// server now folds the names (a reconnect to a server that folds otherwise).
TEST(ChannelOperators, FoldsTheNamesAgainWhenTheCasemappingChanges) {
  ServerState server;
  server.nick = "distbot";
  ChannelOperators operators;
  // Learnt with no CASEMAPPING, under rfc1459 folding, so "#room{1}" and "al{ce" find this entry.
  operators.Receive(*ParseMessage(":s 353 distbot = #Room[1] :@Al[ce"), server);
  EXPECT_TRUE(operators.IsOperator("#room{1}", "al{ce", server));
  // Under ascii only letters fold, so the brackets now tell names apart (the next two checks)
  // while letter case still folds (the third check).
  server.support.Apply(*ParseMessage(":s 005 distbot CASEMAPPING=ascii :are supported"));
  EXPECT_FALSE(operators.IsOperator("#room{1}", "al[ce", server));
  EXPECT_FALSE(operators.IsOperator("#room[1]", "al{ce", server));
  EXPECT_TRUE(operators.IsOperator("#ROOM[1]", "AL[CE", server));
  // The NICK is matched to the stored entry under the new ascii folding, so the rename carries the
  // operator entry over and drops the old nick.
  operators.Receive(*ParseMessage(":Al[ce!a@h NICK alice"), server);
  EXPECT_TRUE(operators.IsOperator("#room[1]", "ALICE", server));
  EXPECT_FALSE(operators.IsOperator("#room[1]", "al[ce", server));
}

// kMaxOperators + 10 distinct "+o" modes go to one channel. The first nick, n0, is still held, but
// n(kMaxOperators + 5), which arrives past the bound, is not recorded, so a full store keeps the
// entries it already has.
TEST(ChannelOperators, StaysWithinItsBound) {
  ServerState server;
  server.nick = "distbot";
  ChannelOperators operators;
  for (std::size_t i = 0; i < ChannelOperators::kMaxOperators + 10; ++i) {
    operators.Receive(*ParseMessage(":a!a@h MODE #room +o n" + std::to_string(i)), server);
  }
  EXPECT_TRUE(operators.IsOperator("#room", "n0", server));
  EXPECT_FALSE(operators.IsOperator(
      "#room", "n" + std::to_string(ChannelOperators::kMaxOperators + 5), server));
}

}  // namespace
}  // namespace distline::irc

/*
 * Drives IrcSession by feeding it parsed server lines and recording every line it hands to its
 * send callback. The fixture builds the session on first use, so a test can change identity_ or
 * reset session_ before starting over. Lines clears the record, delivers each line through
 * ParseMessage and Receive, and returns the replies. The tests cover the greeting, PING, nick
 * collisions, CAP negotiation and SASL PLAIN, and the refusals that end with Stop or Retry.
 * SaslPlainLines is tested on its own.
 */
#include "host/irc/net/irc_session.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/irc/net/sasl_plain.h"

namespace distline::irc {
namespace {

// The session tests make no library call.
class NoLibrary : public DistanceCalls {
 public:
  // Every call returns an empty string and Save does nothing, so no result here depends on the
  // library.
  std::string Call(CommandExport, std::string_view) const override { return {}; }
  void Save(std::string_view) const override {}
};

// A session for the nick distbot whose bot plays in #room; every line it
// sends is recorded.

class IrcSessionTest : public testing::Test {
 protected:
  // Tests that need a server password or SASL set them on identity_ before the first Session call,
  // because the session is built from identity_ at that point.
  IrcSessionTest() { identity_ = {"distbot", {"distalt"}, "distbot", "distline bot", {}, {}}; }

  // Resetting session_ makes the next call build a fresh session from the current identity_, bot_
  // and log_.
  IrcSession& Session() {
    if (!session_) {
      session_ = std::make_unique<IrcSession>(identity_, bot_, log_,
                                              [this](std::string line) { sent_.push_back(line); });
    }
    return *session_;
  }

  // Only the replies to this batch are returned, because sent_ is cleared first. ParseMessage is
  // dereferenced unchecked, so every test line must parse.
  std::vector<std::string> Lines(std::initializer_list<std::string_view> received) {
    sent_.clear();
    for (std::string_view line : received) Session().Receive(*ParseMessage(line));
    return sent_;
  }

  // 001 registers the session and 005 supplies ISUPPORT tokens, so tests that call this start past
  // registration.
  void Register() {
    Session().Start();
    Lines({":irc.test 001 distbot :Welcome distbot!~distbot@127.0.0.1",
           ":irc.test 005 distbot TOPICLEN=490 CASEMAPPING=ascii :are supported"});
  }

  Identity identity_;
  TriggerTable triggers_ = TriggerTable::Defaults();
  WireCodec codec_{WireEncoding::Utf8};
  std::ostringstream logText_;
  Log log_{logText_, LogLevel::Info};
  NoLibrary library_;
  CommandRoundTrip roundTrip_{library_, triggers_};
  // The queue and the bot read a clock fixed at the epoch.
  FloodQueue paced_{{}, [] { return FloodQueue::TimePoint{}; }};
  // The bot plays only in #room, in English.
  ChannelBot bot_{{"#room"}, Language::English, roundTrip_, codec_, log_, paced_, [](bool) {},
                  [] { return FloodQueue::TimePoint{}; }};
  std::unique_ptr<IrcSession> session_;
  std::vector<std::string> sent_;
};

// In every row CAP LS 302 goes first. A server password goes out as PASS before NICK, after a
// colon so a blank in it survives. SASL adds nothing at this stage, because it is requested only
// after the server lists its capabilities.
TEST_F(IrcSessionTest, Greetings) {
  struct Row {
    const char* name;
    std::optional<std::string> password;
    std::optional<SaslCredentials> sasl;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"plain", {}, {}, {"CAP LS 302", "NICK distbot", "USER distbot 0 * :distline bot"}},
      {"server password", "pass word", {},
       {"CAP LS 302", "PASS :pass word", "NICK distbot", "USER distbot 0 * :distline bot"}},
      {"SASL", {}, SaslCredentials{"acct", "pw"},
       {"CAP LS 302", "NICK distbot", "USER distbot 0 * :distline bot"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    identity_.serverPassword = row.password;
    identity_.sasl = row.sasl;
    // A fresh session per row picks up the row's password and SASL settings.
    session_.reset();
    sent_.clear();
    Session().Start();
    EXPECT_EQ(sent_, row.lines);
  }
}

// 001 alone sends nothing but takes the server name from its prefix. JOIN waits for the end of the
// MOTD, 376, and a later 422 sends no second JOIN.
TEST_F(IrcSessionTest, RegistersThenJoinsAfterTheMotd) {
  Session().Start();
  EXPECT_FALSE(Session().Registered());
  EXPECT_TRUE(Lines({":irc.test 001 distbot :Welcome"}).empty());
  EXPECT_TRUE(Session().Registered());
  EXPECT_EQ(Session().State().serverName, "irc.test");
  EXPECT_EQ(Lines({":irc.test 376 distbot :End of MOTD command"}),
            std::vector<std::string>{"JOIN #room"});
  EXPECT_TRUE(Lines({":irc.test 422 distbot :MOTD file is missing"}).empty());
}

// PING is answered even before registration, and its whole parameter, blanks included, is echoed
// in PONG.
TEST_F(IrcSessionTest, AnswersPing) {
  EXPECT_EQ(Lines({"PING :irc.test"}), std::vector<std::string>{"PONG :irc.test"});
  Register();
  EXPECT_EQ(Lines({"PING :123 456"}), std::vector<std::string>{"PONG :123 456"});
}

// 433 first moves to the alternate distalt, then to distbot1. 432 is treated like 433 and gives
// distbot2. Seven more refusals reach distbot9 with End still None. The next refusal sends nothing
// and ends with Retry.
TEST_F(IrcSessionTest, TakenNickTriesAlternatesThenNumbers) {
  Session().Start();
  const std::string taken = ":irc.test 433 * x :Nickname already in use";
  EXPECT_EQ(Lines({taken}), std::vector<std::string>{"NICK distalt"});
  EXPECT_EQ(Lines({taken}), std::vector<std::string>{"NICK distbot1"});
  EXPECT_EQ(Lines({":irc.test 432 * x :Erroneous nickname"}),
            std::vector<std::string>{"NICK distbot2"});
  for (int i = 3; i <= 9; ++i) Lines({taken});
  EXPECT_EQ(Session().End(), SessionEnd::None);
  EXPECT_TRUE(Lines({taken}).empty());
  EXPECT_EQ(Session().End(), SessionEnd::Retry);
}

// The nick named in 001 replaces the one requested. The full prefix is learned from the echo of
// the bot's own JOIN. A NICK from that prefix updates the nick.
TEST_F(IrcSessionTest, WelcomeSetsTheNickTheServerGave) {
  Session().Start();
  Lines({":irc.test 433 * distbot :Nickname already in use",
         ":irc.test 001 distalt :Welcome",
         ":distalt!~distbot@127.0.0.1 JOIN :#room"});
  EXPECT_EQ(Session().State().nick, "distalt");
  EXPECT_EQ(Session().State().prefix, "distalt!~distbot@127.0.0.1");
  Lines({":distalt!~distbot@127.0.0.1 NICK :distnew"});
  EXPECT_EQ(Session().State().nick, "distnew");
}

// An LS line with "*" is a continuation, so nothing is requested until the last piece.
// "sasl=EXTERNAL,PLAIN" is accepted because PLAIN is listed. 900 alone sends nothing, and 903
// closes negotiation with CAP END.
TEST_F(IrcSessionTest, SaslPlainConversation) {
  identity_.sasl = SaslCredentials{"acct", "secret"};
  Session().Start();
  EXPECT_TRUE(Lines({":irc.test CAP * LS * :multi-prefix"}).empty());
  EXPECT_EQ(Lines({":irc.test CAP * LS :sasl=EXTERNAL,PLAIN server-time"}),
            std::vector<std::string>{"CAP REQ :sasl"});
  EXPECT_EQ(Lines({":irc.test CAP * ACK :sasl"}), std::vector<std::string>{"AUTHENTICATE PLAIN"});
  // base64 of "\0acct\0secret"
  EXPECT_EQ(Lines({"AUTHENTICATE +"}), std::vector<std::string>{"AUTHENTICATE AGFjY3QAc2VjcmV0"});
  EXPECT_EQ(Lines({":irc.test 900 * distbot!d@h acct :You are now logged in",
                   ":irc.test 903 * :SASL authentication successful"}),
            std::vector<std::string>{"CAP END"});
  EXPECT_EQ(Session().End(), SessionEnd::None);
}

// Each conversation must end in Stop: sasl not offered, sasl without PLAIN, a NAK, a 904 failure,
// a wrong server password (464), or a welcome that arrived before SASL finished.
TEST_F(IrcSessionTest, RefusalsThatRetryingCannotFix) {
  const std::vector<std::vector<std::string_view>> conversations = {
      {":irc.test CAP * LS :multi-prefix"},
      {":irc.test CAP * LS :sasl=EXTERNAL"},
      {":irc.test CAP * LS :sasl", ":irc.test CAP * NAK :sasl"},
      {":irc.test CAP * LS :sasl", ":irc.test CAP * ACK :sasl", "AUTHENTICATE +",
       ":irc.test 904 * :SASL authentication failed"},
      {":irc.test 464 * :Password incorrect"},
      // SASL configured means SASL required: no welcome without it.
      {":irc.test 001 distbot :Welcome"},
      {":irc.test CAP * LS :sasl", ":irc.test CAP * ACK :sasl", "AUTHENTICATE +",
       ":irc.test 001 distbot :Welcome"},
  };
  identity_.sasl = SaslCredentials{"acct", "secret"};
  for (const auto& conversation : conversations) {
    SCOPED_TRACE(conversation.back());
    // Each conversation needs a new session, or the previous one's End would carry over.
    session_.reset();
    Session().Start();
    for (std::string_view line : conversation) Session().Receive(*ParseMessage(line));
    EXPECT_EQ(Session().End(), SessionEnd::Stop);
  }
}

// Because the welcome is refused, the session never counts as registered and the 376 sends no
// JOIN. EndReason says why.
TEST_F(IrcSessionTest, WelcomeWithoutSaslIsRefusedAndNothingIsJoined) {
  identity_.sasl = SaslCredentials{"acct", "secret"};
  Session().Start();
  EXPECT_TRUE(Lines({":irc.test 001 distbot :Welcome", ":irc.test 376 distbot :End"}).empty());
  EXPECT_FALSE(Session().Registered());
  EXPECT_EQ(Session().End(), SessionEnd::Stop);
  EXPECT_NE(Session().EndReason().find("without SASL"), std::string::npos);
}

// Each piece carries 400 bytes of capability text, so the collected list passes 8192 bytes after
// about twenty pieces. The session ends with Retry, not Stop, and the loop stops as soon as End
// changes.
TEST_F(IrcSessionTest, EndlessCapabilityListEndsTheConnection) {
  identity_.sasl = SaslCredentials{"acct", "secret"};
  Session().Start();
  const std::string piece = ":irc.test CAP * LS * :" + std::string(400, 'c');
  for (int i = 0; i < 100 && Session().End() == SessionEnd::None; ++i) Lines({piece});
  EXPECT_EQ(Session().End(), SessionEnd::Retry);
  EXPECT_NE(Session().EndReason().find("8192 bytes"), std::string::npos);
}

// The capabilities that tell players' accounts are asked for where the
// server offers them; without them, and when refused, registration goes on.
TEST_F(IrcSessionTest, AccountCapabilitiesAreAskedForWhereOffered) {
  // account-tag=x is requested without its value. Without SASL, CAP END follows the server's ACK
  // or NAK, or the LS itself when nothing is wanted. With SASL, a NAK of the joint request leads
  // to a second request for sasl alone.
  const struct {
    const char* name;
    bool sasl;
    std::vector<std::string_view> server;
    std::vector<std::string> sent;
  } rows[] = {
      {"none the bot uses", false, {":irc.test CAP * LS :multi-prefix"}, {"CAP END"}},
      {"all three", false,
       {":irc.test CAP * LS * :account-notify multi-prefix",
        ":irc.test CAP * LS :extended-join account-tag=x"},
       {"CAP REQ :account-notify extended-join account-tag"}},
      {"granted", false,
       {":irc.test CAP * LS :account-tag", ":irc.test CAP * ACK :account-tag"},
       {"CAP REQ :account-tag", "CAP END"}},
      {"refused", false,
       {":irc.test CAP * LS :account-tag", ":irc.test CAP * NAK :account-tag"},
       {"CAP REQ :account-tag", "CAP END"}},
      {"with SASL", true,
       {":irc.test CAP * LS :sasl account-notify", ":irc.test CAP * ACK :sasl account-notify"},
       {"CAP REQ :sasl account-notify", "AUTHENTICATE PLAIN"}},
      {"with SASL, refused together", true,
       {":irc.test CAP * LS :sasl account-notify", ":irc.test CAP * NAK :sasl account-notify",
        ":irc.test CAP * ACK :sasl"},
       {"CAP REQ :sasl account-notify", "CAP REQ :sasl", "AUTHENTICATE PLAIN"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row sets SASL on or off and starts a new session, and Start's greeting is cleared so
    // only the negotiation replies are compared.
    identity_.sasl = row.sasl ? std::optional(SaslCredentials{"acct", "pw"}) : std::nullopt;
    session_.reset();
    Session().Start();
    sent_.clear();
    for (std::string_view line : row.server) Session().Receive(*ParseMessage(line));
    EXPECT_EQ(sent_, row.sent);
    EXPECT_EQ(Session().End(), SessionEnd::None);
  }
}

// After Register's two tokens, forty lines add 400 more. The check is that the warning about the
// bound is logged exactly once, not once per line.
TEST_F(IrcSessionTest, IsupportBeyondTheBoundIsLoggedOnce) {
  Register();
  for (int line = 0; line < 40; ++line) {
    std::string text = ":irc.test 005 distbot";
    for (int k = 0; k < 10; ++k) text += " K" + std::to_string(line) + "_" + std::to_string(k);
    Lines({text + " :are supported"});
  }
  const std::string log = logText_.str();
  EXPECT_EQ(log.find("ISUPPORT"), log.rfind("ISUPPORT")) << log;
  EXPECT_NE(log.find("ISUPPORT"), std::string::npos) << log;
}

// Base64 turns each 3 bytes into 4, so user, password and two NULs (4 + 292 + 2 = 298 bytes) give
// exactly 400 characters. That fills one line of "AUTHENTICATE " plus 400 bytes. A full last chunk
// needs a closing "+", while a longer payload carries on in the second line.
TEST(IrcSaslPlain, LongCredentialsAreCutInto400ByteLines) {
  EXPECT_EQ(SaslPlainLines("a", "b"), std::vector<std::string>{"AUTHENTICATE AGEAYg=="});
  // 298 bytes of credentials are 400 bytes of base64: a closing "+" follows.
  const auto exact = SaslPlainLines("user", std::string(292, 'p'));
  ASSERT_EQ(exact.size(), 2u);
  EXPECT_EQ(exact[0].size(), 13u + 400u);
  EXPECT_EQ(exact[1], "AUTHENTICATE +");
  const auto longer = SaslPlainLines("user", std::string(400, 'p'));
  ASSERT_EQ(longer.size(), 2u);
  EXPECT_EQ(longer[0].size(), 13u + 400u);
  EXPECT_NE(longer[1], "AUTHENTICATE +");
}

}  // namespace
}  // namespace distline::irc

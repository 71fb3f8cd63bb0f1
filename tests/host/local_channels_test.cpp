#include "host/console/local_channels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/host/fake_library.h"

namespace distline {
namespace {

// The console's topic is the published line alone: a map set after the
// stored line went away replaces the old map instead of keeping it as text
// behind the new one.
TEST(LocalChannels, ANewMapReplacesTheOldOneWhenTheStoredLineIsGone) {
  const struct {
    const char* why;
    const char* look;  // what the store answers for the line of #r
  } rows[] = {
      {"distance.ini was removed", "TOPIC #r "},
      {"the stored line is too long to come back", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    FakeLibrary library;
    const TriggerTable triggers = TriggerTable::Defaults();
    const CommandRoundTrip roundTrip(library, triggers);
    LocalChannels channels(roundTrip, Language::English, ConsoleMode::Script);
    library.reply = "TOPIC #r A-5m-B";
    EXPECT_EQ(channels.Submit("gm", "#r", "!set,A-5m-B").text, "TOPIC #r A-5m-B");
    library.readAnswer = row.look;
    library.reply = "TOPIC #r C-1m-D";
    const Outcome outcome = channels.Submit("gm", "#r", "!set,C-1m-D");
    EXPECT_EQ(outcome.text, "TOPIC #r C-1m-D");
    EXPECT_EQ(outcome.topic, "C-1m-D");
    EXPECT_EQ(library.stored["#r"], "C-1m-D");
  }
}

// A store that does not take the line: nothing is published, and the
// player reads why instead of a map the next command would not build on.
TEST(LocalChannels, ALineTheStoreDidNotTakeIsNotPublished) {
  FakeLibrary library;
  library.forgetful = true;
  library.reply = "TOPIC #r A-5m-B";
  const TriggerTable triggers = TriggerTable::Defaults();
  const CommandRoundTrip roundTrip(library, triggers);
  for (const Language language : {Language::English, Language::Japanese}) {
    LocalChannels channels(roundTrip, language, ConsoleMode::Script);
    const Outcome outcome = channels.Submit("gm", "#r", "!set,A-5m-B");
    EXPECT_EQ(outcome.kind, Outcome::Kind::Refused);
    EXPECT_EQ(outcome.topic, std::nullopt);
    EXPECT_TRUE(outcome.text.starts_with(language == Language::English
                                             ? "the map could not be stored"
                                             : "距離線を保存できませんでした"))
        << outcome.text;
  }
}

}  // namespace
}  // namespace distline

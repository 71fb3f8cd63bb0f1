#include "host/console/local_channels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace distline {
namespace {

// A store of one channel's line: Save keeps the line, a move by 0 metres
// gives it back, and set answers with the map it was given. `nextLook`
// stands in once for the store's answer until the next Save, as when
// distance.ini is removed between two commands.
class OneLineLibrary : public DistanceCalls {
 public:
  std::string Call(CommandExport command, std::string_view text) const override {
    if (text.ends_with(" look,0")) {
      const std::string answer = nextLook.value_or("TOPIC #r " + stored);
      nextLook.reset();
      return answer;
    }
    if (command != CommandExport::Set) return "";
    return "TOPIC #r " + std::string(text.substr(text.find(",") + 1));
  }
  void Save(std::string_view text) const override {
    stored = std::string(text.substr(text.rfind(' ') + 1));
    nextLook.reset();  // the store is written afresh
  }

  mutable std::string stored;
  mutable std::optional<std::string> nextLook;
};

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
    OneLineLibrary library;
    const TriggerTable triggers = TriggerTable::Defaults();
    const CommandRoundTrip roundTrip(library, triggers);
    LocalChannels channels(roundTrip, Language::English, ConsoleMode::Script);
    EXPECT_EQ(channels.Submit("gm", "#r", "!set,A-5m-B").text, "TOPIC #r A-5m-B");
    library.nextLook = row.look;
    const Outcome outcome = channels.Submit("gm", "#r", "!set,C-1m-D");
    EXPECT_EQ(outcome.text, "TOPIC #r C-1m-D");
    EXPECT_EQ(outcome.topic, "C-1m-D");
    EXPECT_EQ(library.stored, "C-1m-D");
  }
}

// A store that does not take the line: nothing is published, and the
// player reads why instead of a map the next command would not build on.
TEST(LocalChannels, ALineTheStoreDidNotTakeIsNotPublished) {
  class ForgetfulLibrary : public OneLineLibrary {
   public:
    void Save(std::string_view) const override {}
  };
  ForgetfulLibrary library;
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

#include "host/console/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/console/input_line.h"
#include "tests/host/fake_library.h"

namespace distline {
namespace {

struct ScriptRun {
  int failures;
  std::string out;
  std::string errors;
};

ScriptRun RunLines(const std::string& script, FakeLibrary& library) {
  const TriggerTable triggers = TriggerTable::Defaults();
  const CommandRoundTrip roundTrip(library, triggers);
  LocalChannels channels(roundTrip, Language::English, ConsoleMode::Script);
  std::istringstream in(script);
  std::ostringstream out, errors;
  const int failures = RunScript(channels, in, out, errors, {});
  return {failures, out.str(), errors.str()};
}

// A line longer than any command is refused with its number and skipped
// to its end; the lines after it run as usual and keep their numbers.
TEST(ScriptRunner, ALineLongerThanAnyCommandIsRefusedWithItsNumber) {
  FakeLibrary library;
  library.reply = "TOPIC #r A-5m-B";
  const ScriptRun run = RunLines("# a comment\ngm #r !set," + std::string(kLongestInputLine, 'A') +
                                "\ngm #r !set,A-5m-B\n",
                            library);
  EXPECT_EQ(run.failures, 1);
  EXPECT_EQ(run.errors, "line 2: the line is longer than 16384 bytes, more than any command; it "
                        "was skipped\n");
  EXPECT_EQ(run.out, "TOPIC #r A-5m-B\n");
}

// What the script copies to standard error is shown with its control
// characters escaped: a terminal escape sequence in a script retitles no
// window and moves no cursor.
TEST(ScriptRunner, ControlCharactersReachStandardErrorEscaped) {
  FakeLibrary library;
  const ScriptRun run =
      RunLines("gm #r !nope\x1B]0;PWNED\x07\ngm #r !left,\x1B[2J\x1B]0;PWNED\x07\n", library);
  EXPECT_EQ(run.failures, 2);
  EXPECT_EQ(run.errors.find('\x1B'), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find('\x07'), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("\\x1B]0;PWNED\\x07"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace distline

/*
 * Tests the logging helpers. MaskSecrets hides the payloads of PASS and AUTHENTICATE. Printable
 * escapes control characters. Log writes lines of the form "distline irc: level: text", with a UTC
 * time in front when a clock is given. RepeatedWarning folds a burst of repeats into one counted
 * line. UtcTimestamp formats a time to the second. With no clock argument, Log adds the time only
 * when JOURNAL_STREAM is not set. Wire lines are written only at LogLevel::Wire.
 */
#include "host/irc/wire/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace distline::irc {
namespace {

TEST(IrcLog, SecretsNeverReachTheLog) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"PASS :hunter2", "PASS <hidden>"},
      {"PASS hunter2", "PASS <hidden>"},
      {"AUTHENTICATE AGFjY3QAc2VjcmV0", "AUTHENTICATE <hidden>"},
      {"AUTHENTICATE PLAIN", "AUTHENTICATE PLAIN"},
      {"AUTHENTICATE +", "AUTHENTICATE +"},
      {"PRIVMSG #room :PASS hunter2", "PRIVMSG #room :PASS hunter2"},
  };
  // Only the command word matters. PASS is masked with or without a colon. An AUTHENTICATE payload
  // is hidden, but a mechanism name and the lone "+" stay. The same words inside PRIVMSG text are
  // left alone.
  for (const auto& [line, shown] : rows) EXPECT_EQ(MaskSecrets(line), shown);
}

TEST(IrcLog, WireLinesOnlyWhenVerbose) {
  std::ostringstream quiet;
  // At Info, WireLine writes nothing at all. Passing an empty LogClock gives lines with no time.
  Log(quiet, LogLevel::Info, LogClock{}).WireLine(">>", "NICK distbot");
  EXPECT_EQ(quiet.str(), "");

  std::ostringstream verbose;
  const Log log(verbose, LogLevel::Wire, LogClock{});
  log.WireLine(">>", "PASS :hunter2");
  // Wire lines are masked as well as escaped, so the raw ESC bytes of an encoded line appear as
  // \x1B.
  log.WireLine("<<", "PRIVMSG #room :A\x1B$B%\"\x1B(B");
  log.Info("joined #room");
  EXPECT_EQ(verbose.str(),
            "distline irc: wire: >> PASS <hidden>\n"
            "distline irc: wire: << PRIVMSG #room :A\\x1B$B%\"\\x1B(B\n"
            "distline irc: info: joined #room\n");
}

TEST(IrcLog, ControlCharactersAreEscapedInEveryLine) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"plain text, 日本語", "plain text, 日本語"},
      {"\x1B]0;pwned\x07", "\\x1B]0;pwned\\x07"},
      {std::string("a\r\n\0b\x7F", 6), "a\\x0D\\x0A\\x00b\\x7F"},
      {"C1 \xC2\x9B" "31m", "C1 \\u009B31m"},
      {"\xC2\xA0 stays", "\xC2\xA0 stays"},
  };
  for (const auto& [text, shown] : rows) EXPECT_EQ(Printable(text), shown);

  std::ostringstream out;
  // Ordinary Info text is escaped too, not only wire lines.
  Log(out, LogLevel::Info, LogClock{}).Info("alice in #room: !set,\x1B]0;x\x07");
  EXPECT_EQ(out.str(), "distline irc: info: alice in #room: !set,\\x1B]0;x\\x07\n");
}

TEST(IrcLog, RepeatedWarningsAreCounted) {
  std::ostringstream out;
  const Log log(out, LogLevel::Info, LogClock{});
  RepeatedWarning dropped("a line was dropped", std::chrono::seconds(10));
  const RepeatedWarning::TimePoint start{};
  // These 100 reports come 50 ms apart, all inside the first 10 s window.
  for (int i = 0; i < 100; ++i) dropped.Report(log, start + std::chrono::milliseconds(50 * i));
  dropped.Report(log, start + std::chrono::seconds(11));
  dropped.Report(log, start + std::chrono::seconds(12));
  dropped.Flush(log);
  dropped.Flush(log);
  // Of the 102 reports only three lines come out: the first, one carrying the count 100, and one
  // plain line. The second Flush adds nothing.
  EXPECT_EQ(out.str(),
            "distline irc: warning: a line was dropped\n"
            "distline irc: warning: a line was dropped (100 times)\n"
            "distline irc: warning: a line was dropped\n");
}

// A log read in a terminal or a file needs the time on each line; the
// journal adds its own, so a second one would only be noise there.
// Standard error is unbuffered: whatever the log hands its stream in one
// piece is one system call, and one line per call keeps lines whole when
// another writer shares the file.
class PieceRecorder : public std::streambuf {
 public:
  // One entry for each call the stream makes into the buffer.
  std::vector<std::string> pieces;

 protected:
  // A run handed over at once is recorded as one piece. A byte passed through overflow becomes its
  // own piece, so a line written in parts would show as several entries.
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pieces.emplace_back(text, static_cast<std::size_t>(count));
    return count;
  }
  int_type overflow(int_type byte) override {
    if (!traits_type::eq_int_type(byte, traits_type::eof())) {
      pieces.emplace_back(1, traits_type::to_char_type(byte));
    }
    return traits_type::not_eof(byte);
  }
};

TEST(IrcLog, EachLineReachesTheStreamInOnePiece) {
  PieceRecorder recorder;
  std::ostream out(&recorder);
  // unitbuf flushes after every output operation, so a line built from several insertions would
  // reach the buffer in several pieces.
  out.setf(std::ios::unitbuf);  // as std::cerr
  const auto at = std::chrono::sys_days{std::chrono::December / 15 / 2026};
  // A fixed clock makes the time prefix predictable.
  const Log log(out, LogLevel::Info, [at] { return at; });
  log.Info("player0 in #t1: !left,1,Alice -> Move");
  log.Warning("a \x1B in a line");
  // Each piece holds the time, the level, the escaped text and the newline together.
  EXPECT_EQ(recorder.pieces,
            (std::vector<std::string>{
                "2026-12-15T00:00:00Z distline irc: info: player0 in #t1: !left,1,Alice -> Move\n",
                "2026-12-15T00:00:00Z distline irc: warning: a \\x1B in a line\n"}));
}

// The text of a second is kept for the lines within it: a line in the next
// second, or after the clock was set back, still shows its own time.
TEST(IrcLog, EachLineShowsItsOwnSecond) {
  using std::chrono::milliseconds;
  const auto day = std::chrono::sys_days{std::chrono::December / 15 / 2026};
  const struct {
    std::chrono::system_clock::time_point time;
    const char* shown;
  } rows[] = {
      {day + milliseconds(10), "2026-12-15T00:00:00Z"},
      {day + milliseconds(999), "2026-12-15T00:00:00Z"},
      {day + milliseconds(1000), "2026-12-15T00:00:01Z"},
      {day + milliseconds(1001), "2026-12-15T00:00:01Z"},
      {day - milliseconds(1), "2026-12-14T23:59:59Z"},
      {day + std::chrono::hours(24 * 366), "2027-12-16T00:00:00Z"},
      {day + milliseconds(1500), "2026-12-15T00:00:01Z"},
  };
  for (const auto& row : rows) {
    std::ostringstream out;
    Log(out, LogLevel::Info, [&row] { return row.time; }).Info("x");
    // The rows move forward, then back, then forward again. Fractions are cut, not rounded, so 999
    // ms still shows second 0 and 1 ms before midnight falls on the previous day.
    EXPECT_EQ(out.str(), std::string(row.shown) + " distline irc: info: x\n") << row.shown;
    EXPECT_EQ(UtcTimestamp(row.time), row.shown);
  }
}

TEST(IrcLog, LinesCarryTheTimeUnlessTheJournalTakesThem) {
  const auto at = std::chrono::sys_days{std::chrono::December / 15 / 2026} +
                  std::chrono::hours(3) + std::chrono::minutes(4) + std::chrono::seconds(5) +
                  std::chrono::milliseconds(999);
  std::ostringstream stamped;
  Log(stamped, LogLevel::Info, [at] { return at; }).Warning("lost the server");
  // The 999 ms are cut off rather than rounded up to second 6.
  EXPECT_EQ(stamped.str(), "2026-12-15T03:04:05Z distline irc: warning: lost the server\n");
  EXPECT_EQ(UtcTimestamp(std::chrono::system_clock::time_point{}), "1970-01-01T00:00:00Z");

  // The variable is saved so it can be restored after the loop, and other tests then see the
  // environment unchanged.
  const char* journal = std::getenv("JOURNAL_STREAM");
  const std::string saved = journal ? journal : "";
  const struct {
    const char* name;
    bool underJournal;
    const char* pattern;
  } rows[] = {
      {"on a terminal", false,
       "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z distline irc: info: joined #room\n"},
      {"under the journal", true, "distline irc: info: joined #room\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.underJournal) {
      ::setenv("JOURNAL_STREAM", "8:12345", 1);
    } else {
      ::unsetenv("JOURNAL_STREAM");
    }
    std::ostringstream out;
    // With no clock argument, Log decides on the time prefix from JOURNAL_STREAM.
    Log(out, LogLevel::Info).Info("joined #room");
    EXPECT_TRUE(std::regex_match(out.str(), std::regex(row.pattern))) << out.str();
  }
  if (journal) {
    ::setenv("JOURNAL_STREAM", saved.c_str(), 1);
  } else {
    ::unsetenv("JOURNAL_STREAM");
  }
}

}  // namespace
}  // namespace distline::irc

/*
 * Runs a script line by line: each line is split into words and the first three go to
 * LocalChannels::Submit as nick, channel and argument. Help text is copied out as it is, a map
 * answer becomes one NOTICE row per picture row, and a reply is printed, followed by a drawing of
 * the new line when a width is set. Any other outcome, and any line that cannot be read or has too
 * few words, goes through `fail`, which writes "line N: why" to `errors`. The history is written
 * without forcing after each reply, and once with force after the input ends.
 */
#include "host/console/script_runner.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "host/console/input_line.h"
#include "host/console/line_picture.h"
#include "host/core/map_lines.h"
#include "host/core/printable_text.h"
#include "host/core/text_catalogue.h"

namespace distline {
namespace {

// Words are runs of bytes other than space and tab, for example "a  b\t c" -> {"a","b","c"};
// std::min turns the npos of the last word into line.size(). The views point into `line`, so they
// stay valid only until `line` is read again.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while ((start = line.find_first_not_of(" \t", start)) != std::string_view::npos) {
    const auto end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

// Blanks before the '#' still make it a comment line, since only the first word is checked.
bool IsSkipped(const std::vector<std::string_view>& words) {
  return words.empty() || words.front().starts_with('#');
}

// The history goes to disk after the answers, at most once per short
// interval, and at the end.
void WriteHistory(LocalChannels& channels, std::ostream& errors, bool force) {
  if (const auto problem = channels.WriteHistory(force)) {
    errors << Printable("the history was not written: " + *problem) << std::endl;
  }
}

}  // namespace

int RunScript(LocalChannels& channels, std::istream& in, std::ostream& out,
              std::ostream& errors, const ScriptOptions& options) {
  // failures counts every call of `fail`, including replies whose kind is refused after Submit;
  // lineNumber counts every line read, skipped and too-long ones too, so reported numbers match
  // the file.
  int failures = 0;
  int lineNumber = 0;
  // What goes to `errors` holds the script's own text, which may carry
  // terminal escape sequences: every control character is shown escaped.
  const auto fail = [&](const std::string& why) {
    // Flushing `out` first keeps a failure after the output of earlier lines when both streams go
    // to one terminal.
    out.flush();
    errors << Printable(ScriptLineText(lineNumber, why, channels.language())) << std::endl;
    ++failures;
  };
  std::string line;
  for (InputLineKind kind; (kind = ReadInputLine(in, line)) != InputLineKind::End;) {
    ++lineNumber;
    // The line was not read, so there are no words to check and the loop moves on to the next
    // line.
    if (kind == InputLineKind::TooLong) {
      fail(LineTooLongText(kLongestInputLine, channels.language()));
      continue;
    }
    // A CR left by CRLF line ends is removed before splitting, since SplitWords does not treat CR
    // as a blank and it would otherwise stay in the third word.
    if (line.ends_with('\r')) line.pop_back();
    const auto words = SplitWords(line);
    if (IsSkipped(words)) continue;
    if (options.echo) out << "> " << line << "\n";
    // Words after the third are not passed on.
    if (words.size() < 3) {
      fail(NotThreeWordsText(channels.language()));
      continue;
    }
    const Outcome outcome = channels.Submit(words[0], words[1], words[2]);
    if (outcome.kind == Outcome::Kind::Help) {
      out << outcome.text;
      continue;
    }
    if (outcome.kind == Outcome::Kind::Map) {
      // As the bot answers it, one NOTICE per row.
      PictureRoom room;
      // The rows are laid out for the chat width, not pictureWidth, so a script shows the same
      // rows a channel would get.
      room.columns = kChatPictureColumns;
      for (const auto& row :
           MapAnswerLines(outcome.text, room, channels.triggers(), channels.language(),
                          outcome.order)) {
        out << "NOTICE " << words[1] << " " << row << "\n";
      }
      continue;
    }
    // Outcomes other than Help, Map and Reply carry their reason in `text`.
    if (outcome.kind != Outcome::Kind::Reply) {
      fail(outcome.text);
      continue;
    }
    out << outcome.text << "\n";
    if (outcome.topic && options.pictureWidth) {
      out << DrawLine(*outcome.topic, *options.pictureWidth);
    }
    // The unforced write may be put off; the forced write after the loop makes sure the last
    // changes reach disk.
    WriteHistory(channels, errors, false);
  }
  out.flush();
  // This comes after the flush so a history error appears after all script output.
  WriteHistory(channels, errors, true);
  return failures;
}

}  // namespace distline

// Line editing and history for the interactive session, through libedit.
// Ctrl-D on an empty line and Ctrl-C both end the input; the terminal is
// left as it was found. Input that is no terminal (a pipe, a file) is read
// line by line with a bound instead, since libedit would hold a line of
// any length, several times over.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct editline;
struct history;

namespace distline {

class LineEditor {
 public:
  explicit LineEditor(const char* programName);
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // The next line without its line end, or nullopt at the end of input
  // (Ctrl-D, Ctrl-C, or the end of a non-terminal input). A line longer
  // than kLongestInputLine bytes (input_line.h) comes back cut to one byte
  // more, so that it still shows as too long; the rest of it is read and
  // dropped, never held (on a terminal, the editor is given no more of it
  // than that).
  std::optional<std::string> ReadLine(const std::string& prompt);

 private:
  static const char* Prompt(editline* editor);
  static unsigned char Interrupt(editline* editor, int key);
  static int ReadCharacter(editline* editor, wchar_t* character);

  editline* editor_;
  history* history_;
  std::string prompt_;
  bool interrupted_ = false;
  bool terminal_;  // standard input is a terminal: libedit edits the line
  std::size_t lineBytes_ = 0;  // bytes typed on the line being edited
};

}  // namespace distline

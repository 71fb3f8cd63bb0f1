// Line editing and history for the interactive session, through libedit.
// Ctrl-D on an empty line and Ctrl-C both end the input; the terminal is
// left as it was found.
#pragma once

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
  // (Ctrl-D, Ctrl-C, or the end of a non-terminal input).
  std::optional<std::string> ReadLine(const std::string& prompt);

 private:
  static const char* Prompt(editline* editor);
  static unsigned char Interrupt(editline* editor, int key);

  editline* editor_;
  history* history_;
  std::string prompt_;
  bool interrupted_ = false;
};

}  // namespace distline

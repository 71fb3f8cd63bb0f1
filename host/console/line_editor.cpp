#include "host/console/line_editor.h"

#include <histedit.h>

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "host/console/input_line.h"

namespace distline {
namespace {

constexpr int kHistorySize = 500;

LineEditor* OwnerOf(EditLine* editor) {
  void* owner = nullptr;
  el_get(editor, EL_CLIENTDATA, &owner);
  return static_cast<LineEditor*>(owner);
}

// The terminal speaks UTF-8; libedit reads characters by the locale, so
// Japanese input needs a UTF-8 one even when the environment sets none.
void UseUtf8Characters() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

EditLine* StartEditor(const char* programName) {
  UseUtf8Characters();
  return el_init(programName, stdin, stdout, stderr);
}

}  // namespace

LineEditor::LineEditor(const char* programName)
    : editor_(StartEditor(programName)),
      history_(history_init()),
      terminal_(isatty(STDIN_FILENO) == 1) {
  HistEvent event;
  history(history_, &event, H_SETSIZE, kHistorySize);
  history(history_, &event, H_SETUNIQUE, 1);
  el_set(editor_, EL_CLIENTDATA, this);
  el_set(editor_, EL_EDITOR, "emacs");
  el_set(editor_, EL_HIST, history, history_);
  el_set(editor_, EL_PROMPT, &LineEditor::Prompt);
  // Restore the terminal if a signal ends the program while editing.
  el_set(editor_, EL_SIGNAL, 1);
  // Ctrl-C reaches the editor as a key (no SIGINT while editing) and ends
  // the input like Ctrl-D, so the session closes in its usual way.
  el_set(editor_, EL_SETTY, "-d", "-isig", nullptr);
  // The wide form keeps our names as they are; the narrow one copies them
  // and never frees the copies.
  el_wset(editor_, EL_ADDFN, L"distline-interrupt", L"end the session",
          &LineEditor::Interrupt);
  el_set(editor_, EL_BIND, "^C", "distline-interrupt", nullptr);
}

LineEditor::~LineEditor() {
  el_end(editor_);
  history_end(history_);
}

std::optional<std::string> LineEditor::ReadLine(const std::string& prompt) {
  if (!terminal_) {
    std::string text;
    // One byte over the bound is kept, so a longer line shows as too long.
    if (ReadInputLine(std::cin, text, kLongestInputLine + 1) == InputLineKind::End) {
      return std::nullopt;
    }
    while (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
  prompt_ = prompt;
  int count = 0;
  const char* line = el_gets(editor_, &count);
  if (line == nullptr || count <= 0 || interrupted_) return std::nullopt;
  std::string text(line, std::min(static_cast<std::size_t>(count), kLongestInputLine + 1));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty() && text.size() <= kLongestInputLine) {
    HistEvent event;
    history(history_, &event, H_ENTER, text.c_str());
  }
  return text;
}

const char* LineEditor::Prompt(EditLine* editor) {
  return OwnerOf(editor)->prompt_.c_str();
}

unsigned char LineEditor::Interrupt(EditLine* editor, int) {
  OwnerOf(editor)->interrupted_ = true;
  return CC_EOF;
}

}  // namespace distline

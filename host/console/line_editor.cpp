#include "host/console/line_editor.h"

#include <histedit.h>

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cwchar>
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
  // libedit would hold a line of any length, several times over.
  el_wset(editor_, EL_GETCFN, &LineEditor::ReadCharacter);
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
  lineBytes_ = 0;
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

// The editor's reader, as libedit's own: a byte at a time from standard
// input, decoded by the locale (UTF-8), bytes that are no character
// dropped. Besides, it keeps the line within bounds: once the line holds
// more than kLongestInputLine bytes, the rest of it up to the line end is
// read and dropped, so the editor never holds more than that.
int LineEditor::ReadCharacter(EditLine* editor, wchar_t* character) {
  LineEditor& self = *OwnerOf(editor);
  char bytes[MB_LEN_MAX];
  std::size_t count = 0;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, bytes + count, 1);
    if (got < 0 && errno == EINTR) {
      // A resized window or a process continued: the editor fits the line
      // to the terminal again, as its own reader does.
      el_resize(editor);
      continue;
    }
    if (got <= 0) {
      *character = L'\0';
      return got == 0 ? 0 : -1;
    }
    ++count;
    std::mbstate_t state{};
    wchar_t decoded = 0;
    const std::size_t length = std::mbrtowc(&decoded, bytes, count, &state);
    if (length == static_cast<std::size_t>(-2) && count < sizeof bytes) continue;
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      count = 0;  // no character: dropped
      continue;
    }
    if (decoded == L'\n' || decoded == L'\r') {
      self.lineBytes_ = 0;
    } else if (self.lineBytes_ > kLongestInputLine) {
      count = 0;  // the rest of a line that is too long
      continue;
    } else {
      self.lineBytes_ += count;
    }
    *character = decoded;
    return 1;
  }
}

unsigned char LineEditor::Interrupt(EditLine* editor, int) {
  OwnerOf(editor)->interrupted_ = true;
  return CC_EOF;
}

}  // namespace distline

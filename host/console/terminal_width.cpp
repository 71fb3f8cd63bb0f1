/*
 * Finds the column count for pictures: the terminal's own size when `fd` is a terminal reporting a
 * nonzero width, else COLUMNS, else 80.
 */
#include "host/console/terminal_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace distline {

int TerminalWidth(int fd) {
  winsize size{};
  if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    char* end = nullptr;
    const long value = std::strtol(columns, &end, 10);
    // The value must be only digits for strtol (no "80x", not empty) and between 1 and 9999, which
    // also keeps the cast to int in range.
    if (end != columns && *end == '\0' && value > 0 && value < 10000) {
      return static_cast<int>(value);
    }
  }
  return 80;
}

}  // namespace distline

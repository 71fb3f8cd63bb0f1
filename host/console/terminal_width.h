// The width of the terminal the pictures are drawn for.
#pragma once

namespace distline {

// Columns of the terminal on `fd` when it is one, else the COLUMNS
// variable when it holds a positive number, else 80.
int TerminalWidth(int fd);

}  // namespace distline

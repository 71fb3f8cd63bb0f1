// `distline script`: runs a file of messages through the same loop as an
// interactive session, for scripting and tests. Each line reads
//
//   nick channel argument-word
//
// e.g. "gm #room !set,A-10m-B". Blank lines and lines starting with "#"
// are skipped; words after the third are ignored, as the library ignores
// them. Every reply line goes to `out` in UTF-8; lines that make no call go
// to `errors` as "line N: why", with control characters escaped. A line
// longer than kLongestInputLine bytes (input_line.h) is refused unread.
#pragma once

#include <iosfwd>
#include <optional>

#include "host/console/local_channels.h"

namespace distline {

struct ScriptOptions {
  bool echo = false;                 // print each message as "> line" first
  std::optional<int> pictureWidth;   // draw the line after each change
};

// Runs every line of `in`; returns how many lines made no call.
int RunScript(LocalChannels& channels, std::istream& in, std::ostream& out,
              std::ostream& errors, const ScriptOptions& options);

}  // namespace distline

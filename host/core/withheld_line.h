// Why a command's new line does not become the channel's topic. A command
// never removes text it did not make: a line that comes out empty, the same
// as before, on a channel without a map, or of one label is answered with a
// notice that says why, and the topic stays as it is.
#pragma once

namespace distline {

enum class Withheld {
  NoMap,      // the channel has no map, and the command starts none
  EmptyMap,   // the command would leave no label on the map
  Unchanged,  // the command changes nothing
  OneLabel,   // a map of one label: the store keeps no such line, so the
              // next command would start from nothing
};

}  // namespace distline

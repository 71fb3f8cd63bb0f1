// Why a command's new line does not become the channel's topic. A command
// never removes text it did not make: a line that comes out empty, the same
// as before, on a channel without a map, or of one label is answered with a
// notice that says why, and the topic stays as it is.
#pragma once

#include <string>
#include <string_view>

#include "host/core/language.h"

namespace distline {

enum class Withheld {
  NoMap,      // the channel has no map, and the command starts none
  EmptyMap,   // the command would leave no label on the map
  Unchanged,  // the command changes nothing
  OneLabel,   // a map of one label: the store keeps no such line, so the
              // next command would start from nothing
};

// What the players read; `lineUtf8` is the line the command made.
// Example: WithheldText(Withheld::Unchanged, English, "A-5m-B")
//          -> "Nothing changed: the map stays as it is"
std::string WithheldText(Withheld why, std::string_view lineUtf8, Language language);

// The store did not keep a line the command made, so it is not published;
// `cause` is why, in English, "" when unknown.
// Example: NotStoredText("", English) -> "the map could not be stored"
std::string NotStoredText(std::string_view cause, Language language);

}  // namespace distline

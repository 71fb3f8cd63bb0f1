// Whether the store can keep a line for a channel. The store keys each
// channel's line by its name in an INI file, and it refuses a name that
// would reach further than its own key: one that holds a line break or
// "=", starts with "[" or ";", or has white space at either end (which the
// file format trims, so "#a " would be the key of "#a"). This is the
// store's key rule, checked here so that a host refuses such a channel at
// start-up instead of playing in it with a map that is never kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace distline {

enum class ChannelKeyFault {
  LineBreak,     // it holds CR or LF
  Equals,        // it holds "="
  EdgeBlank,     // it begins or ends with white space
  OpensSection,  // it begins with "["
  OpensComment,  // it begins with ";"
};

// Why the store cannot keep a line for `channel` (UTF-8, as configured), or
// nothing when it can. The rule reads ASCII bytes only, and no byte of a
// multi-byte character in UTF-8 or Shift-JIS can be one of them where it
// matters, so the answer is the same for the name in either.
// Example: FindChannelKeyFault("#a=b") -> Equals
std::optional<ChannelKeyFault> FindChannelKeyFault(std::string_view channel);

// The same, worded in English for logs and settings errors.
// Example: StoreKeyProblem("#a=b") -> "it holds \"=\""
std::optional<std::string> StoreKeyProblem(std::string_view channel);

}  // namespace distline

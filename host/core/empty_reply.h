// Why the library answered with nothing. Its reply is empty in three
// cases: a command text of fewer than three words, a result that would not
// fit the 4096-byte reply buffer, and a failure inside the call. The reply
// does not tell them apart, but the host knows what it sent and how long
// the map is, which is enough to name the cause.
#pragma once

#include <cstddef>
#include <string_view>

namespace distline {

enum class EmptyReplyCause {
  TextTooShort,   // the command text lacked a word
  ResultTooLong,  // the result could not fit the reply buffer
  NoAnswer,       // neither: the library failed without saying why
};

// The cause for `commandText` (CP932, as sent) on a channel whose map took
// `mapBytes` bytes in CP932.
EmptyReplyCause FindEmptyReplyCause(std::string_view commandText, std::size_t mapBytes);

}  // namespace distline

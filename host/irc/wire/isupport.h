// What the server announces about itself in RPL_ISUPPORT (005).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/irc/wire/message.h"

namespace distline::irc {

// At most this many tokens, of at most this many bytes in all (keys and
// values), are kept per connection. Servers announce a few dozen in under a
// kilobyte; what a server sends beyond the bound is ignored, so no server
// can make the table grow without end.
inline constexpr std::size_t kMaxSupportTokens = 256;
inline constexpr std::size_t kMaxSupportBytes = 16384;

class ServerSupport {
 public:
  // Takes the tokens of one 005 line:
  //   :irc.example.net 005 distbot TOPICLEN=490 CASEMAPPING=ascii -EXCEPTS :are supported by this server
  // "KEY=VALUE" sets a value, "KEY" sets an empty one, "-KEY" withdraws it.
  // Returns how many tokens were ignored because the table is full.
  std::size_t Apply(const Message& isupport);

  // The value of a token, or nothing when the server has not announced it.
  std::optional<std::string> Value(std::string_view key) const;

  // TOPICLEN in bytes, or nothing when absent or not a number.
  std::optional<std::size_t> TopicLength() const;

  // Whether two nicks or channel names are the same under the server's
  // CASEMAPPING: "ascii" folds A-Z only; "rfc1459" (the default) also
  // [ ] \ ~ onto { } | ^; "strict-rfc1459" leaves out ~ and ^.
  bool SameName(std::string_view a, std::string_view b) const;

 private:
  static char Fold(char byte, std::string_view mapping);

  // Sets the token unless that would pass the bounds; false when it did.
  bool Set(std::string key, std::string value);

  std::map<std::string, std::string, std::less<>> values_;
  std::size_t bytes_ = 0;  // of every key and value in `values_`
};

}  // namespace distline::irc

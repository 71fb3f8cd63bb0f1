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

// How the server folds the letter case of nicks and channel names
// (CASEMAPPING): "ascii" folds A-Z only; "rfc1459" (the default, and what
// a mapping the bot does not know is read as) also [ ] \ ~ onto { } | ^;
// "strict-rfc1459" leaves out ~ and ^.
enum class Casemapping { Rfc1459, StrictRfc1459, Ascii };

// `name` folded under `mapping`: the one key of a nick or channel name.
// Only ASCII bytes change, so a UTF-8 name folds the same way as its wire
// bytes wherever those are ASCII.
//   FoldName("#Battle[1]", Casemapping::Rfc1459) == "#battle{1}"
//   FoldName("#Battle[1]", Casemapping::Ascii)   == "#battle[1]"
std::string FoldName(std::string_view name, Casemapping mapping);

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

  // The server's CASEMAPPING; rfc1459 until it says otherwise.
  Casemapping casemapping() const { return casemapping_; }

  // The key of a nick or channel name under the server's CASEMAPPING:
  // two names are the same on this server when their keys are equal.
  std::string FoldedName(std::string_view name) const { return FoldName(name, casemapping_); }

  // Whether two nicks or channel names are the same under the server's
  // CASEMAPPING (their FoldedName is equal).
  bool SameName(std::string_view a, std::string_view b) const;

 private:
  void ReadCasemapping();

  // Sets the token unless that would pass the bounds; false when it did.
  bool Set(std::string key, std::string value);

  std::map<std::string, std::string, std::less<>> values_;
  std::size_t bytes_ = 0;  // of every key and value in `values_`
  Casemapping casemapping_ = Casemapping::Rfc1459;
};

}  // namespace distline::irc

// Who a player is, beyond the nick they go by at the moment. A nick is
// anybody's once its holder leaves or renames, so what a player may do
// (take back their own change, act for the label they chose with !iam)
// belongs to the person behind the nick: on IRC the `user@host` of their
// connection, and the account they are logged in to where the server tells
// it. A nick change by the same connection keeps the identity; another
// connection that takes the nick brings its own.
//
// The identity is one text: "user@host", or "user@host account" when the
// account is known (neither part can hold a blank on IRC). "" stands for
// an identity nobody knows: changes and labels written by an older host,
// and the console, where the name is all there is; those are matched by
// nick as they always were.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace distline {

// Whether two nicks name the same user. IRC servers compare nicks without
// regard to case under their CASEMAPPING; the bot passes its own rule.
using SameNick = std::function<bool(std::string_view, std::string_view)>;

// Compares A-Z as a-z, the part every CASEMAPPING shares.
bool SameNickIgnoringAsciiCase(std::string_view a, std::string_view b);

// The identity of a connection `userHost` ("~alice@example.net") logged in
// to `account` ("" when not, or not known).
// Example: IdentityOf("~al@example.net", "alice") -> "~al@example.net alice"
//          IdentityOf("~al@example.net", "")      -> "~al@example.net"
std::string IdentityOf(std::string_view userHost, std::string_view account);

// Whether two known identities are one person: by account where both name
// one (an account vouches for the person wherever they connect from), else
// by user@host.
// Example: SameIdentity("~a@h1 alice", "~a@h2 alice") -> true
//          SameIdentity("~a@h1 alice", "~a@h1 mallory") -> false
//          SameIdentity("~a@h1 alice", "~a@h1") -> true
bool SameIdentity(std::string_view a, std::string_view b);

// A player as a command or a record names them.
struct Person {
  std::string_view nick;
  std::string_view identity = {};  // "" when not known
};

// Whether `a` and `b` are the same player: by identity where both have
// one, else by nick (as `same` compares nicks).
bool SamePerson(const Person& a, const Person& b,
                const SameNick& same = SameNickIgnoringAsciiCase);

}  // namespace distline

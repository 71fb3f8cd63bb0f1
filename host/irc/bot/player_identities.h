// Who sends a message, beyond the nick it shows: the `user@host` of its
// prefix, and the account its sender is logged in to where the server
// tells it (see host/core/player_identity.h). The server tells an account
// on the message itself (the `account` tag, IRCv3 account-tag), or once,
// when the player joins (extended-join) or logs in or out
// (account-notify); those are remembered here for the connection that
// showed them, by its whole prefix, so that a nick somebody else takes
// later never carries the account.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "host/irc/wire/message.h"
#include "host/irc/wire/server_state.h"

namespace distline::irc {

class PlayerIdentities {
 public:
  // Connections whose account is remembered; beyond it all are forgotten
  // (their identity falls back to user@host, which fewer rights follow).
  static constexpr std::size_t kMaxAccounts = 4096;

  // One message from the server: JOIN (with an account), ACCOUNT, NICK and
  // QUIT keep the accounts current. Call it after IdentityOf for the same
  // message, which reads the sender as it was before.
  void Receive(const Message& message, const ServerState& server);

  // The identity of the message's sender in wire bytes: "~al@example.net",
  // "~al@example.net alice" when logged in to alice; "" for a prefix
  // without a user@host (a server's).
  std::string IdentityOf(const Message& message) const;

  // The connection is gone: the next one learns everything afresh.
  void Clear() { accounts_.clear(); }

 private:
  void Remember(std::string_view prefix, std::string_view account);

  // "alice!~al@example.net" -> "alice"
  std::map<std::string, std::string, std::less<>> accounts_;
};

}  // namespace distline::irc

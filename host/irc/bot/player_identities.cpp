/*
 * Turns a message's prefix into an identity: its user@host and an account. The account comes from
 * the message's account tag when there is one, else from accounts_, keyed by whole prefix. Receive
 * keeps accounts_ current: JOIN with an account and ACCOUNT store it, NICK moves it to the new
 * prefix, and QUIT drops it. The bot's own messages are ignored.
 */
#include "host/irc/bot/player_identities.h"

#include "host/core/player_identity.h"

namespace distline::irc {
namespace {

// "alice!~al@example.net" -> "~al@example.net"; "" for a server's prefix.
std::string_view UserHostOf(std::string_view prefix) {
  const std::size_t bang = prefix.find('!');
  // The '@' must come after the '!', so "alice!al" with no host gives "" just like a server's
  // prefix.
  if (bang == std::string_view::npos || prefix.find('@', bang) == std::string_view::npos) {
    return {};
  }
  return prefix.substr(bang + 1);
}

// "*" stands for no account in JOIN and ACCOUNT.
std::string_view AccountWord(std::string_view word) { return word == "*" ? "" : word; }

}  // namespace

std::string PlayerIdentities::IdentityOf(const Message& message) const {
  const std::string_view userHost = UserHostOf(message.prefix);
  if (userHost.empty()) return {};
  if (const auto tagged = message.Tag("account")) return distline::IdentityOf(userHost, *tagged);
  const auto known = accounts_.find(message.prefix);
  return distline::IdentityOf(userHost, known == accounts_.end() ? "" : known->second);
}

void PlayerIdentities::Remember(std::string_view prefix, std::string_view account) {
  // An empty account, or a prefix without user@host, removes any stored entry instead of storing
  // one.
  if (account.empty() || UserHostOf(prefix).empty()) {
    if (const auto found = accounts_.find(prefix); found != accounts_.end()) accounts_.erase(found);
    return;
  }
  // At kMaxAccounts a new prefix clears the whole map rather than dropping one entry; updating a
  // prefix already stored never clears.
  if (accounts_.size() >= kMaxAccounts && !accounts_.contains(prefix)) accounts_.clear();
  accounts_.insert_or_assign(std::string(prefix), std::string(account));
}

// :alice!~al@example.net JOIN #room alice :Alice Liddell    (extended-join)
// :alice!~al@example.net ACCOUNT alice                       (account-notify)
// :alice!~al@example.net NICK alicia
// :alice!~al@example.net QUIT :Quit: bye
void PlayerIdentities::Receive(const Message& message, const ServerState& server) {
  const std::string& command = message.command;
  if (server.IsMe(message.prefix)) return;
  // Only a JOIN with at least three params carries the account, in param 1.
  if (command == "JOIN" && message.params.size() >= 3) {
    return Remember(message.prefix, AccountWord(message.Param(1)));
  }
  if (command == "ACCOUNT") return Remember(message.prefix, AccountWord(message.Param(0)));
  if (command != "NICK" && command != "QUIT") return;
  const auto found = accounts_.find(message.prefix);
  if (found == accounts_.end()) return;
  // The account is copied before erase, since `found` is no longer valid afterwards.
  const std::string account = found->second;
  accounts_.erase(found);
  if (command == "NICK") {
    Remember(std::string(message.Param(0)) + "!" + std::string(UserHostOf(message.prefix)),
             account);
  }
}

}  // namespace distline::irc

/*
 * Compares players by identity text, split at its first blank into user@host and account, and
 * falls back to comparing nicks where an identity is unknown.
 */
#include "host/core/player_identity.h"

#include "host/core/ascii.h"

namespace distline {
namespace {

struct IdentityParts {
  std::string_view userHost;
  std::string_view account;
};

IdentityParts PartsOf(std::string_view identity) {
  const std::size_t blank = identity.find(' ');
  if (blank == std::string_view::npos) return {identity, {}};
  return {identity.substr(0, blank), identity.substr(blank + 1)};
}

}  // namespace

bool SameNickIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return EqualIgnoringAsciiCase(a, b);
}

std::string IdentityOf(std::string_view userHost, std::string_view account) {
  std::string identity(userHost);
  if (!account.empty()) {
    identity += ' ';
    identity += account;
  }
  return identity;
}

bool SameIdentity(std::string_view a, std::string_view b) {
  const IdentityParts first = PartsOf(a);
  const IdentityParts second = PartsOf(b);
  // Accounts decide only when both sides have one. Otherwise user@host must match and be
  // non-empty, so "~a@h1 alice" matches "~a@h1", but two empty identities never match.
  if (!first.account.empty() && !second.account.empty()) return first.account == second.account;
  return !first.userHost.empty() && first.userHost == second.userHost;
}

bool SamePerson(const Person& a, const Person& b, const SameNick& same) {
  if (!a.identity.empty() && !b.identity.empty()) return SameIdentity(a.identity, b.identity);
  return same(a.nick, b.nick);
}

}  // namespace distline

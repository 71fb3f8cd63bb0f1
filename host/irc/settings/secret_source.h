// Where a secret (a server or SASL password) comes from: an environment
// variable, or a file that only its owner can read. Secrets are never taken
// from the command line (other users can read it) nor from the settings
// file, and no error message ever holds one.
#pragma once

#include <stdexcept>
#include <string>

namespace distline::irc {

struct SecretSource {
  std::string environmentVariable;
  std::string file;

  bool Given() const { return !environmentVariable.empty() || !file.empty(); }
};

class SecretError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The secret, with one line end at its end taken off. Throws SecretError
// when both or neither source is given, the variable is unset or empty, or
// the file is missing, not a regular file, not owned by the user running
// the bot, readable or writable by group or others, empty, or holds a line
// break or NUL inside the secret. A credential that systemd handed to the
// service (a file right in $CREDENTIALS_DIRECTORY) is exempt from the owner
// and mode checks: systemd owns it and grants the service read access.
std::string ReadSecret(const SecretSource& source, const std::string& what);

}  // namespace distline::irc

#include "host/irc/settings/secret_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace distline::irc {
namespace {

// Closes the descriptor however the reading ends.
class OpenFile {
 public:
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

std::string TrimLineEnd(std::string secret) {
  if (!secret.empty() && secret.back() == '\n') secret.pop_back();
  if (!secret.empty() && secret.back() == '\r') secret.pop_back();
  return secret;
}

// A file that systemd handed to the service as a credential: it lies right
// in the folder named by CREDENTIALS_DIRECTORY, which systemd made for this
// service alone and mounted read-only. systemd gives the service read access
// there through an ACL on a file that root owns, so such a file passes
// without the owner-only checks below.
bool IsServiceCredential(const std::string& path) {
  const char* folder = std::getenv("CREDENTIALS_DIRECTORY");
  if (folder == nullptr || folder[0] != '/') return false;
  std::string prefix(folder);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  prefix += '/';
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string_view name = std::string_view(path).substr(prefix.size());
  return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

std::string ReadOwnerOnlyFile(const std::string& path, const std::string& what) {
  const OpenFile file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    throw SecretError("cannot open the " + what + " file " + path + ": " + std::strerror(errno));
  }
  // Checked on the open file, so the file cannot be swapped after the check.
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    throw SecretError("the " + what + " file " + path + " is not a regular file");
  }
  const bool credential = IsServiceCredential(path);
  if (!credential && status.st_uid != geteuid()) {
    throw SecretError("the " + what + " file " + path + " must belong to the user running the bot");
  }
  if (!credential && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    throw SecretError("the " + what + " file " + path +
                      " must be readable by its owner only (chmod 600)");
  }
  std::string content;
  char buffer[512];
  for (ssize_t got; (got = read(file.get(), buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      throw SecretError("cannot read the " + what + " file " + path + ": " + std::strerror(errno));
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace

std::string ReadSecret(const SecretSource& source, const std::string& what) {
  if (!source.environmentVariable.empty() && !source.file.empty()) {
    throw SecretError("give the " + what + " either in an environment variable or in a file, not both");
  }
  std::string secret;
  if (!source.environmentVariable.empty()) {
    const char* value = std::getenv(source.environmentVariable.c_str());
    if (value == nullptr) {
      throw SecretError("the environment variable " + source.environmentVariable +
                        " for the " + what + " is not set");
    }
    secret = TrimLineEnd(value);
  } else if (!source.file.empty()) {
    secret = TrimLineEnd(ReadOwnerOnlyFile(source.file, what));
  } else {
    throw SecretError("no source for the " + what + " is given");
  }
  if (secret.empty()) throw SecretError("the " + what + " is empty");
  if (secret.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    throw SecretError("the " + what + " holds a line break or NUL");
  }
  return secret;
}

}  // namespace distline::irc

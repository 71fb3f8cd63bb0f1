// A private ngIRCd for one test: listening on 127.0.0.1 only, at ports no
// one else uses, with a configuration of its own in a temporary folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/irc/e2e/child_process.h"

namespace distline::irc::e2e {

struct ServerOptions {
  std::string password;  // a server password clients must give; "" for none
  bool tls = false;      // also listen with TLS, on a certificate for 127.0.0.1
};

inline constexpr const char* kServerName = "irc.test.local";

class NgircdServer {
 public:
  explicit NgircdServer(ServerOptions options = {});
  ~NgircdServer();

  // Stops the server (its clients lose their connections) and starts it
  // again on the same ports.
  void Stop();
  void Start();

  std::uint16_t port() const { return port_; }
  std::uint16_t tlsPort() const { return tlsPort_; }
  // The PEM certificate the TLS port shows, to trust as a CA.
  std::string certificateFile() const { return folder_.File("cert.pem"); }
  // What the server wrote, for messages of failed tests.
  std::string Output() const { return folder_.Read("ngircd.log"); }

 private:
  void WriteConfiguration(const ServerOptions& options);
  void MakeCertificate();

  TempFolder folder_;
  std::uint16_t port_;
  std::uint16_t tlsPort_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

// A port on 127.0.0.1 that nothing listens on right now.
std::uint16_t FreePort();

// Whether something accepts connections on 127.0.0.1:port.
bool Accepting(std::uint16_t port);

}  // namespace distline::irc::e2e

/*
 * Starts a private ngircd on loopback and stops it. The constructor picks a free port (and a
 * second one for TLS, with a fresh certificate), writes ngircd.conf into the temporary folder,
 * then calls Start. Start launches ngircd as a child process and returns only once every
 * configured port accepts connections. It throws with the server log if the process exits or ten
 * seconds pass. Ports and configuration live in members, so after Stop sends SIGTERM, Start can
 * run again on the same ports.
 */
#include "tests/irc/e2e/ngircd_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace distline::irc::e2e {
namespace {

constexpr const char* kNgircd = "/usr/sbin/ngircd";

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

// Binding to port 0 lets the kernel choose an unused port, and getsockname reads back which one.
// The probe is closed before returning so ngircd can bind that port itself.
std::uint16_t FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  close(probe);
  return ntohs(address.sin_port);
}

// A successful connect is the only sign of a listener. The socket is closed at once, so the server
// just sees a connection that drops.
bool Accepting(std::uint16_t port) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

// Without TLS, tlsPort_ stays 0, and Start reads that 0 as "no TLS port to wait for".
NgircdServer::NgircdServer(ServerOptions options) : port_(FreePort()) {
  // Checking for the executable up front gives a clear message instead of a start-up timeout.
  if (access(kNgircd, X_OK) != 0) {
    throw std::runtime_error(std::string(kNgircd) +
                             " is missing: install ngircd (scripts/install-deps.sh)");
  }
  if (options.tls) {
    tlsPort_ = FreePort();
    MakeCertificate();
  }
  WriteConfiguration(options);
  Start();
}

// Destruction stops the server the same way Stop does, so a test needs no explicit shutdown.
NgircdServer::~NgircdServer() { Stop(); }

void NgircdServer::MakeCertificate() {
  const std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
      " -keyout " + folder_.File("key.pem") + " -out " + certificateFile() +
      " >> " + folder_.File("openssl.log") + " 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl req failed");
  // ngIRCd reads them again as user nobody.
  folder_.Write("key.pem", folder_.Read("key.pem"));
}

void NgircdServer::WriteConfiguration(const ServerOptions& options) {
  std::string configuration =
      "[Global]\n"
      "  Name = " + std::string(kServerName) + "\n"
      "  Info = distline test server\n"
      "  Listen = 127.0.0.1\n"
      "  Ports = " + std::to_string(port_) + "\n"
      "  MotdPhrase = \"distline test\"\n"
      "  AdminInfo1 = test\n  AdminInfo2 = test\n  AdminEMail = test@127.0.0.1\n";
  // With an empty password the Password line is left out, and clients register without PASS.
  if (!options.password.empty()) configuration += "  Password = " + options.password + "\n";
  // DNS and ident lookups are off so registration does not wait on them, and IncludeDir points
  // into the temporary folder.
  configuration +=
      "[Limits]\n"
      "  MaxPenaltyTime = 0\n"
      "  MaxConnectionsIP = 0\n"
      "  MaxJoins = 200\n"
      "[Options]\n"
      "  DNS = no\n"
      "  Ident = no\n"
      "  PAM = no\n"
      "  IncludeDir = " + folder_.MakeFolder("include") + "\n";
  if (options.tls) {
    configuration +=
        "[SSL]\n"
        "  CertFile = " + certificateFile() + "\n"
        "  KeyFile = " + folder_.File("key.pem") + "\n"
        "  Ports = " + std::to_string(tlsPort_) + "\n";
  }
  folder_.Write("ngircd.conf", configuration);
}

void NgircdServer::Start() {
  // "-n" keeps ngircd in the foreground, so the child is the server itself and Stop can signal it
  // directly. Its output goes to ngircd.log, which Output reads.
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{kNgircd, "-n", "-f", folder_.File("ngircd.conf")}, folder_.path(),
      folder_.File("ngircd.log"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Without TLS, only port_ is probed; with TLS, both ports must accept before Start returns.
  while (!Accepting(port_) || (tlsPort_ != 0 && !Accepting(tlsPort_))) {
    // A process that has exited fails at once instead of waiting out the deadline.
    if (!process_->Running() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("ngircd did not start:\n" + Output());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void NgircdServer::Stop() {
  // A missing process is skipped, so a second Stop does nothing. The reset lets Start create a new
  // ChildProcess.
  if (process_) process_->Stop(SIGTERM);
  process_.reset();
}

}  // namespace distline::irc::e2e

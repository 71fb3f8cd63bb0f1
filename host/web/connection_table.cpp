#include "host/web/connection_table.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace distline::web {
namespace {

// Accepted connections that the server has not taken on yet: it takes
// each on at once, so only a handful ever wait; more means some were
// lost on the way (a failure while starting one), and are forgotten.
constexpr std::size_t kAdmittedKept = 64;

// The peer of a socket as "address" and port, empty when it has none.
std::pair<std::string, std::uint16_t> PeerOf(int socket) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(peer);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return {text, ntohs(v4.sin_port)};
  }
  if (peer.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(peer);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    return {text, ntohs(v6.sin6_port)};
  }
  return {};
}

}  // namespace


std::string ConnectionTable::Key(std::string_view address, std::uint16_t port) {
  return std::string(address) + " " + std::to_string(port);
}

void ConnectionTable::Count(const std::string& address, int change) {
  auto& count = perAddressOpen_[address];
  count = change > 0 ? count + 1 : count - 1;
  if (count == 0) perAddressOpen_.erase(address);
}

std::size_t ConnectionTable::From(std::string_view address) const {
  const auto found = perAddressOpen_.find(address);
  return found == perAddressOpen_.end() ? 0 : found->second;
}

bool ConnectionTable::Admit(std::string_view address, std::uint16_t port, Socket socket) {
  if (stopping_ || Open() >= most_ || From(address) >= perAddress_) return false;
  if (admitted_.size() >= kAdmittedKept) {
    for (const auto& [key, connection] : admitted_) Count(connection.address, -1);
    admitted_.clear();
  }
  const std::string key = Key(address, port);
  if (const auto old = admitted_.find(key); old != admitted_.end()) {
    Count(old->second.address, -1);
    admitted_.erase(old);
  }
  admitted_.emplace(key, Connection{std::string(address), port, socket});
  Count(std::string(address), +1);
  return true;
}

void ConnectionTable::Started(Id id, std::string_view address, std::uint16_t port) {
  const auto found = admitted_.find(Key(address, port));
  if (found == admitted_.end()) return;
  open_.insert_or_assign(id, std::move(found->second));
  admitted_.erase(found);
}

void ConnectionTable::Closed(Id id, std::string_view address, std::uint16_t port) {
  if (const auto found = open_.find(id); found != open_.end()) {
    Count(found->second.address, -1);
    open_.erase(found);
  } else if (const auto waiting = admitted_.find(Key(address, port)); waiting != admitted_.end()) {
    // Closed before it was taken on (a failed TLS handshake).
    Count(waiting->second.address, -1);
    admitted_.erase(waiting);
  }
}

void ConnectionTable::ShutDown(const Connection& connection) {
  // A socket the table missed the end of may have been closed and its
  // number reused for something else: only the same peer is shut down.
  if (PeerOf(connection.socket) != std::pair{connection.address, connection.port}) return;
  ::shutdown(connection.socket, SHUT_RDWR);
}

void ConnectionTable::ShutDownAll() {
  stopping_ = true;
  // Only shut down, never close: the server still owns each socket and
  // closes it when it sees the end.
  for (const auto& [id, connection] : open_) ShutDown(connection);
  for (const auto& [key, connection] : admitted_) ShutDown(connection);
}

}  // namespace distline::web

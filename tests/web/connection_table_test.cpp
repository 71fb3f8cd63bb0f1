// The table of the web page's connections: each address's share, and
// stopping that ends every connection at once (real loopback sockets).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "host/web/connection_table.h"

namespace distline::web {
namespace {

TEST(ConnectionTable, EachAddressHasItsShareOfTheWhole) {
  ConnectionTable table(6, 3);
  const struct {
    const char* step;
    const char* address;
    std::uint16_t port;
    bool admitted;
  } rows[] = {
      {"first", "192.0.2.1", 1000, true},
      {"second", "192.0.2.1", 1001, true},
      {"third", "192.0.2.1", 1002, true},
      {"fourth from the same address", "192.0.2.1", 1003, false},
      {"another address still gets in", "192.0.2.2", 1000, true},
      {"and another", "192.0.2.3", 1000, true},
      {"the whole is full", "192.0.2.4", 1000, true},
      {"beyond the whole", "192.0.2.5", 1000, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.step);
    EXPECT_EQ(table.Admit(row.address, row.port, -1), row.admitted);
  }
  // Taken on, then closed: the place is free again.
  table.Started(7, "192.0.2.1", 1000);
  table.Closed(7, "192.0.2.1", 1000);
  EXPECT_EQ(table.From("192.0.2.1"), 2u);
  EXPECT_TRUE(table.Admit("192.0.2.1", 1004, -1));
  // One that closes before it was taken on (a failed TLS handshake).
  table.Closed(99, "192.0.2.1", 1001);
  EXPECT_EQ(table.From("192.0.2.1"), 2u);
  EXPECT_EQ(table.Open(), 5u);
}

struct Loopback {
  int listener = -1;
  sockaddr_in address{};
  Loopback() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), size);
    ::listen(listener, 8);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  }
  ~Loopback() { ::close(listener); }
  // A client socket and the server's end of it, with the client's port.
  std::tuple<int, int, std::uint16_t> Connect() const {
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int server = ::accept(listener, reinterpret_cast<sockaddr*>(&peer), &size);
    return {client, server, ntohs(peer.sin_port)};
  }
};

bool Ended(int client) {
  char byte;
  timeval wait{2, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  return ::recv(client, &byte, 1, 0) == 0;
}

TEST(ConnectionTable, StoppingEndsEveryConnectionAndOnlyThose) {
  const Loopback loopback;
  ConnectionTable table(10, 10);
  const auto [idleClient, idleServer, idlePort] = loopback.Connect();
  const auto [waitingClient, waitingServer, waitingPort] = loopback.Connect();
  const auto [otherClient, otherServer, otherPort] = loopback.Connect();
  ASSERT_TRUE(table.Admit("127.0.0.1", idlePort, idleServer));
  table.Started(1, "127.0.0.1", idlePort);
  ASSERT_TRUE(table.Admit("127.0.0.1", waitingPort, waitingServer));  // not taken on yet
  // A number the table holds for a connection that is gone, now used by
  // another socket with another peer: never touched.
  ASSERT_TRUE(table.Admit("127.0.0.1", static_cast<std::uint16_t>(otherPort + 1), otherServer));
  table.Started(2, "127.0.0.1", static_cast<std::uint16_t>(otherPort + 1));

  table.ShutDownAll();
  EXPECT_TRUE(Ended(idleClient));
  EXPECT_TRUE(Ended(waitingClient));
  EXPECT_EQ(::send(otherServer, "x", 1, 0), 1);
  char byte = 0;
  EXPECT_EQ(::recv(otherClient, &byte, 1, 0), 1);
  EXPECT_FALSE(table.Admit("127.0.0.1", 9, -1)) << "nothing is admitted while stopping";
  for (const int socket : {idleClient, idleServer, waitingClient, waitingServer, otherClient,
                           otherServer}) {
    ::close(socket);
  }
}

}  // namespace
}  // namespace distline::web

// The web front end's open connections: how many each address holds, and
// their sockets, so that stopping closes every one of them at once.
//
// A browser keeps a page's connection open for its next request, opens
// spare ones ahead of need, and holds the live stream; none of them may
// keep a stopping bot alive until it times out. And one address that
// opens hundreds of idle connections must not take every place: above
// its share (web-per-address) it is refused at the door (the connection is
// closed before a request is read), while other addresses still get in.
// Above the server's bound for all connections, everyone is refused
// until some close.
//
// A connection is admitted with its socket when it is accepted, then
// known by the server's id for it until it closes. Everything happens on
// the one thread of the server's event loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace distline::web {

class ConnectionTable {
 public:
  using Socket = int;  // a POSIX socket descriptor
  using Id = std::uint64_t;

  ConnectionTable(std::size_t most, std::size_t perAddress)
      : most_(most), perAddress_(perAddress) {}

  // A connection from `address` (its `port`) was accepted on `socket`:
  // whether it may stay. While stopping, none may.
  bool Admit(std::string_view address, std::uint16_t port, Socket socket);
  // The server took the admitted connection on as `id`.
  void Started(Id id, std::string_view address, std::uint16_t port);
  // The connection closed (its socket is closed or about to be), taken
  // on or not.
  void Closed(Id id, std::string_view address, std::uint16_t port);

  // Shuts every open connection down (both ways): the server sees each
  // one end and closes it. New connections are refused from now on.
  void ShutDownAll();

  std::size_t From(std::string_view address) const;
  std::size_t Open() const { return open_.size() + admitted_.size(); }

 private:
  struct Connection {
    std::string address;
    std::uint16_t port;
    Socket socket;
  };
  static void ShutDown(const Connection& connection);
  static std::string Key(std::string_view address, std::uint16_t port);
  void Count(const std::string& address, int change);

  std::size_t most_;
  std::size_t perAddress_;
  bool stopping_ = false;
  std::map<std::string, Connection, std::less<>> admitted_;  // by address and port
  std::map<Id, Connection> open_;
  std::map<std::string, std::size_t, std::less<>> perAddressOpen_;
};

}  // namespace distline::web

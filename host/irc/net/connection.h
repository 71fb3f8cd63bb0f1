// One network connection to an IRC server, plain TCP or TLS, over Asio.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace distline::irc {

struct ServerAddress {
  std::string host;
  std::uint16_t port = 6667;
  bool tls = false;
  bool verify = true;  // check the certificate chain and that it names `host`
};

// The TLS settings shared by every connection: TLS 1.2 or later, and the
// system's CAs (or those of `caFile`) as the roots of trust.
asio::ssl::context MakeTlsContext(bool verify, const std::string& caFile);

// How far Open got: a failure or a time-out is explained by its stage.
enum class OpenStage { Resolving, Connecting, Handshaking, Open };

class Connection {
 public:
  explicit Connection(asio::any_io_executor executor) : socket_(executor) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Resolves the host, connects to the first address that answers and, for
  // TLS, completes the handshake (with the host name for SNI and the
  // certificate check). Throws std::system_error.
  asio::awaitable<void> Open(const ServerAddress& address, asio::ssl::context* tls);

  OpenStage stage() const { return stage_; }

  // Waits for bytes; throws std::system_error when the connection ends.
  asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer buffer);

  asio::awaitable<void> Write(std::string_view bytes);

  // Ends the connection at once; every pending read or write fails.
  void Close();

 private:
  asio::ip::tcp::socket socket_;
  std::optional<asio::ssl::stream<asio::ip::tcp::socket&>> tls_;
  OpenStage stage_ = OpenStage::Resolving;
};

}  // namespace distline::irc

/*
 * Opens a TCP connection, optionally wrapped in TLS, and reads and writes through whichever stream
 * is in use. Open records its stage before each step, so a caller that closes the socket on a
 * time-out can tell which step it cut short. The TLS stream holds the socket by reference, so
 * Close on the socket ends TLS traffic too.
 */
#include "host/irc/net/connection.h"

#include <openssl/ssl.h>

namespace distline::irc {
namespace {

bool IsAddress(const std::string& host) {
  asio::error_code error;
  // The error_code overload reports a string that is not an IP literal instead of throwing.
  asio::ip::make_address(host, error);
  return !error;
}

}  // namespace

asio::ssl::context MakeTlsContext(bool verify, const std::string& caFile) {
  asio::ssl::context context(asio::ssl::context::tls_client);
  // Older protocol versions are refused at the handshake.
  SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
  if (!verify) {
    // With verification off, neither the default paths nor a CA file are loaded.
    context.set_verify_mode(asio::ssl::verify_none);
    return context;
  }
  context.set_verify_mode(asio::ssl::verify_peer);
  if (caFile.empty()) {
    // An empty caFile means the system's default trust store.
    context.set_default_verify_paths();
  } else {
    context.load_verify_file(caFile);
  }
  return context;
}

asio::awaitable<void> Connection::Open(const ServerAddress& address, asio::ssl::context* tls) {
  asio::ip::tcp::resolver resolver(socket_.get_executor());
  const auto endpoints = co_await resolver.async_resolve(
      address.host, std::to_string(address.port), asio::use_awaitable);
  // Set only once resolution succeeded, so a failure while resolving leaves the stage at
  // Resolving.
  stage_ = OpenStage::Connecting;
  co_await asio::async_connect(socket_, endpoints, asio::use_awaitable);
  socket_.set_option(asio::ip::tcp::no_delay(true));
  socket_.set_option(asio::socket_base::keep_alive(true));
  if (tls == nullptr) {
    stage_ = OpenStage::Open;
    co_return;
  }

  // Setting tls_ is what routes ReadSome and Write through TLS from here on.
  tls_.emplace(socket_, *tls);
  // SNI carries host names only, so IP literals are not sent.
  if (!IsAddress(address.host)) {
    // Server Name Indication, for servers that host several names.
    SSL_set_tlsext_host_name(tls_->native_handle(), address.host.c_str());
  }
  if (address.verify) {
    // Adds the check that the certificate names the host to the chain check.
    tls_->set_verify_callback(asio::ssl::host_name_verification(address.host));
  }
  stage_ = OpenStage::Handshaking;
  co_await tls_->async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
  stage_ = OpenStage::Open;
}

asio::awaitable<std::size_t> Connection::ReadSome(asio::mutable_buffer buffer) {
  if (tls_) co_return co_await tls_->async_read_some(buffer, asio::use_awaitable);
  co_return co_await socket_.async_read_some(buffer, asio::use_awaitable);
}

asio::awaitable<void> Connection::Write(std::string_view bytes) {
  const auto buffer = asio::buffer(bytes.data(), bytes.size());
  if (tls_) {
    co_await asio::async_write(*tls_, buffer, asio::use_awaitable);
  } else {
    co_await asio::async_write(socket_, buffer, asio::use_awaitable);
  }
}

void Connection::Close() {
  asio::error_code ignored;
  // Errors are ignored, such as those of a socket that never connected, so Close does not throw.
  socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

}  // namespace distline::irc

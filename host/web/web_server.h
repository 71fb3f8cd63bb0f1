// The web front end: a read-only HTTP server (RESTinio) on the front end's
// own event loop that serves the channel board.
//
//   GET /                       the channels with a map
//   GET /channel/%23room        the map as SVG in a page, with the history
//   GET /channel/%23room.svg    the map alone
//   GET /channel/%23room.png    the same picture as PNG
//   GET /channel/%23room.json   the map for tools
//   GET /events/%23room         Server-Sent Events: the page's live part
//                               after each change
//   GET /style.css, /live.js    the page's style and script
//
// Every answer carries a Content-Security-Policy that allows only the
// server's own style and script. Bounds: live viewers (settings), open
// connections in all and per address, header and URL size, requests per
// address and second, and the time a connection may sit idle or take to
// read an answer. A viewer that does not keep up with the changes is
// dropped, never waited for. HEAD of a live stream takes no viewer's
// place. Requests are answered from the loop after they are read, so
// that a connection with several requests in one write gets every answer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/web/table_board.h"
#include "host/web/web_settings.h"

namespace asio {
class io_context;
}

namespace distline::web {

struct WebLog {
  std::function<void(const std::string&)> info;
  std::function<void(const std::string&)> error;
};

class WebServer {
 public:
  // Reads the TLS files when set (throws WebSettingsError when it cannot).
  // `io`, `board` and `log` must outlive the server; the board is only
  // touched from `io`'s thread.
  WebServer(asio::io_context& io, const WebSettings& settings, TableBoard& board, WebLog log);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Starts listening (the outcome is logged once the loop runs).
  void Start();
  // Drops every viewer, closes every connection at once (a browser's
  // idle ones too) and stops listening.
  void Stop();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace distline::web

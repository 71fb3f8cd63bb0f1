/*
 * Runs the board and the web server on an event loop of their own thread; every change from the
 * front end is posted to that loop, so only that thread touches them.
 */
#include "host/web/web_thread.h"

#include <asio.hpp>

#include <thread>

namespace distline::web {

struct WebThread::State {
  State(const WebSettings& settings, WebLog log)
      : board(settings.hidden), server(io, settings, board, std::move(log)) {}

  // Declared first, so it is destroyed last, after the server and the board that use it; the board
  // comes before the server, which holds a reference to it.
  asio::io_context io;
  // Keeps run() from returning while nothing is queued yet, before any connection arrives.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  TableBoard board;
  WebServer server;
  std::thread thread;
};

WebThread::WebThread(const WebSettings& settings, WebLog log)
    : state_(std::make_unique<State>(settings, std::move(log))) {
  // Start is queued before the thread runs, so listening begins as soon as the loop does.
  state_->server.Start();
  state_->thread = std::thread([state = state_.get()] { state->io.run(); });
}

WebThread::~WebThread() {
  // Stop runs on the loop's own thread; join then waits for io.stop() to end run().
  asio::post(state_->io, [state = state_.get()] {
    state->server.Stop();
    state->work.reset();
    // Connections still open would keep the loop running: it ends here.
    state->io.stop();
  });
  state_->thread.join();
}

void WebThread::Show(std::string_view channel) {
  asio::post(state_->io, [state = state_.get(), channel = std::string(channel)] {
    state->board.SetSecret(channel, false);
  });
}

void WebThread::Shows(ShownTopic shown) {
  asio::post(state_->io,
             [state = state_.get(), shown = std::move(shown)] { state->board.Show(shown); });
}

}  // namespace distline::web

// The web front end on a thread of its own, for a front end that has no
// event loop (the console reads its input blocking). The board and the
// server live on that thread alone; the front end hands copies of each
// change over, which the thread's loop applies.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/web/web_server.h"

namespace distline::web {

class WebThread {
 public:
  // Starts serving; throws WebSettingsError for TLS files it cannot use.
  WebThread(const WebSettings& settings, WebLog log);
  // Stops the server and waits for the thread.
  ~WebThread();
  WebThread(const WebThread&) = delete;
  WebThread& operator=(const WebThread&) = delete;

  // A channel the page may show (the console's channels are not secret).
  void Show(std::string_view channel);
  // A channel now shows a topic (host/core/shown_topic.h).
  void Shows(ShownTopic shown);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace distline::web

// Writes the channels' history on the bot's event loop, off the commands'
// path: a change is written a moment after the lines of its command went
// out, a burst of changes once, and whatever changed last when the bot
// stops (Finish).
#pragma once

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include "host/core/table_history.h"
#include "host/irc/wire/log.h"

namespace distline::irc {

class HistoryWriter {
 public:
  // `history` and `log` must outlive the writer.
  HistoryWriter(asio::io_context& io, TableHistory& history, const Log& log);

  // The history changed: a write is due soon.
  void Changed();
  // The loop ends: no write waits on it any more.
  void Cancel();
  // The last write, when something changed since the one before.
  void Finish() { Write(true); }

 private:
  void Write(bool force);

  TableHistory& history_;
  const Log& log_;
  asio::steady_timer timer_;
  bool waiting_ = false;
};

}  // namespace distline::irc

/*
 * Debounces history writes with one timer: the first change arms it for the time the history
 * names, later changes while it waits add nothing.
 */
#include "host/irc/net/history_writer.h"

namespace distline::irc {

HistoryWriter::HistoryWriter(asio::io_context& io, TableHistory& history, const Log& log)
    : history_(history), log_(log), timer_(io) {}

void HistoryWriter::Changed() {
  if (waiting_) return;
  waiting_ = true;
  timer_.expires_at(history_.WriteChangeAt(TableHistory::Clock::now()));
  timer_.async_wait([this](const asio::error_code& error) {
    waiting_ = false;
    if (!error) Write(false);  // when stopping, Finish writes it
  });
}

void HistoryWriter::Cancel() { timer_.cancel(); }

void HistoryWriter::Write(bool force) {
  if (const auto problem = history_.Write(TableHistory::Clock::now(), force)) {
    log_.Error("the history was not written: " + *problem);
  }
  // A write that leaves changes behind arms the timer again; a forced final write never does.
  if (history_.Changed() && !force) Changed();
}

}  // namespace distline::irc

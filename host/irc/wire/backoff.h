// How long to wait before connecting again: doubling after each failure up
// to a ceiling, with jitter so that bots that lost the same server do not
// all come back in the same second.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace distline::irc {

struct BackoffSettings {
  std::chrono::milliseconds first{2000};
  std::chrono::milliseconds longest{300000};
};

class Backoff {
 public:
  // `random` returns numbers in [0, 1).
  Backoff(BackoffSettings settings, std::function<double()> random);

  // The wait before the next attempt: between half and all of the current
  // step, which then doubles (up to `longest`).
  std::chrono::milliseconds Next();

  // A connection worked: the next failure starts from `first` again.
  void Reset() { step_ = settings_.first; }

 private:
  BackoffSettings settings_;
  std::function<double()> random_;
  std::chrono::milliseconds step_;
};

// A wait for the log, in seconds with one decimal: "2.5 s".
std::string InSeconds(std::chrono::milliseconds wait);

}  // namespace distline::irc

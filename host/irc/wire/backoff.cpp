/*
 * Each Next draws a jittered wait from the current step and then doubles the step; InSeconds
 * formats a wait for the log.
 */
#include "host/irc/wire/backoff.h"

#include <algorithm>
#include <cstdio>

namespace distline::irc {

Backoff::Backoff(BackoffSettings settings, std::function<double()> random)
    : settings_(settings), random_(std::move(random)), step_(settings.first) {}

std::chrono::milliseconds Backoff::Next() {
  // Clamping keeps share in [0.5, 1]: a step of 2000 ms with random 0.4 waits 1400 ms.
  const double share = 0.5 + 0.5 * std::clamp(random_(), 0.0, 1.0);
  const auto wait = std::chrono::milliseconds(
      static_cast<std::chrono::milliseconds::rep>(static_cast<double>(step_.count()) * share));
  step_ = std::min(step_ * 2, std::max(settings_.longest, settings_.first));
  return wait;
}

std::string InSeconds(std::chrono::milliseconds wait) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(wait.count()) / 1000.0);
  return text;
}

}  // namespace distline::irc

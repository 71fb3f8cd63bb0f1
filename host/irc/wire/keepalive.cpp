/*
 * Decides from the silence since lastHeard_ whether to ping once, give up, or wait.
 */
#include "host/irc/wire/keepalive.h"

namespace distline::irc {

KeepaliveAction Keepalive::Check(TimePoint now) {
  const auto silence = now - lastHeard_;
  if (silence >= settings_.readTimeout) return KeepaliveAction::GiveUp;
  if (silence >= settings_.pingAfter && !pinged_) {
    pinged_ = true;
    return KeepaliveAction::SendPing;
  }
  return KeepaliveAction::None;
}

Keepalive::TimePoint Keepalive::NextCheck() const {
  // With pingAfter at or past readTimeout, Check gives up before any PING, so the next check is at
  // the timeout.
  if (!pinged_ && settings_.pingAfter < settings_.readTimeout) {
    return lastHeard_ + settings_.pingAfter;
  }
  return lastHeard_ + settings_.readTimeout;
}

}  // namespace distline::irc

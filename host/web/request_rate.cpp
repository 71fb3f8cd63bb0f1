/*
 * Allow refills an address's bucket by the time passed and spends one token when at least one is
 * there. It admits a new address only after erasing buckets that are full again.
 */
#include "host/web/request_rate.h"

#include <algorithm>

namespace distline::web {

double RequestRate::Refilled(const Bucket& bucket, Clock::time_point now) {
  const std::chrono::duration<double> passed = now - bucket.filled;
  // Half a second after reaching 0, a bucket holds 30 tokens (0.5 × 60); it never holds more than
  // 120.
  return std::min(kRequestBurst, bucket.tokens + passed.count() * kRequestsPerSecond);
}

bool RequestRate::Allow(std::string_view address, Clock::time_point now) {
  auto found = buckets_.find(address);
  if (found == buckets_.end()) {
    if (buckets_.size() >= kAddressesKept) {
      std::erase_if(buckets_, [&](const auto& entry) {
        return Refilled(entry.second, now) >= kRequestBurst;
      });
      if (buckets_.size() >= kAddressesKept) return false;
    }
    found = buckets_.emplace(std::string(address), Bucket{kRequestBurst, now}).first;
  }
  Bucket& bucket = found->second;
  bucket.tokens = Refilled(bucket, now);
  bucket.filled = now;
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace distline::web

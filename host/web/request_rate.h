// Requests per address: each address may make a burst of requests, then
// so many per second (a token bucket). The table of addresses has a bound;
// when it is full, addresses whose buckets are full again are forgotten,
// and when none is, the newcomer is refused.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace distline::web {

inline constexpr double kRequestBurst = 120;
inline constexpr double kRequestsPerSecond = 60;
inline constexpr std::size_t kAddressesKept = 4096;

class RequestRate {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether `address` may make one more request now.
  bool Allow(std::string_view address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point filled;
  };
  static double Refilled(const Bucket& bucket, Clock::time_point now);

  std::map<std::string, Bucket, std::less<>> buckets_;
};

}  // namespace distline::web

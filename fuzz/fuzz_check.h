// What a harness does when a property does not hold: name it and abort, so
// that libFuzzer keeps the input (and the replay run fails).
#pragma once

#include <cstdio>
#include <cstdlib>

namespace distance::fuzz {

inline void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property violated: %s\n", property);
  std::abort();
}

}  // namespace distance::fuzz

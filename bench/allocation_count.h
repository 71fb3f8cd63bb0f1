// How many times the program has allocated from the free store: every
// operator new of the program and of the libraries it loads (the library's
// calls bind to the program's replacement below), counted on all threads.
// Linked only into the export benchmark, which reports the allocations of
// one call of each workload.
#pragma once

#include <cstddef>

namespace distline::bench {

std::size_t AllocationCount();

}  // namespace distline::bench

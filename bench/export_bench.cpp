// Every export end to end through the C interface of libdistance.so, on
// stores of 1 to 10,000 channels, with the floors of the same work on the
// same files measured in the same run (see store_workloads.h), and the
// allocations of one call of each. Times are wall-clock: the work is
// mostly file system calls.
//
// The stores are written under --store-root=DIR (default: a fresh
// temporary directory, removed at the end).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/allocation_count.h"
#include "bench/store_workloads.h"

namespace distline::bench {
namespace {

namespace fs = std::filesystem;

void RunWorkload(benchmark::State& state, const Workload* workload) {
  fs::current_path(workload->directory);
  if (const std::string failure = workload->check(); !failure.empty()) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const std::size_t allocationsBefore = AllocationCount();
  workload->call();
  const std::size_t allocations = AllocationCount() - allocationsBefore;
  for (auto _ : state) workload->call();
  state.counters["channels"] = static_cast<double>(workload->channels);
  state.counters["allocations"] = static_cast<double>(allocations);
}

// Takes --store-root=DIR out of the arguments; "" when it is not there.
std::string TakeStoreRoot(int& argc, char** argv) {
  constexpr char kFlag[] = "--store-root=";
  std::string root;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0) {
      root = argv[i] + sizeof kFlag - 1;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return root;
}

}  // namespace
}  // namespace distline::bench

int main(int argc, char** argv) {
  using namespace distline::bench;
  benchmark::Initialize(&argc, argv);
  std::string rootArgument = TakeStoreRoot(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const fs::path home = fs::current_path();
  const bool scratch = rootArgument.empty();
  const fs::path root = scratch ? MakeScratchDirectory("distline-bench-") : fs::path(rootArgument);
  fs::create_directories(root);
  const std::vector<Workload> workloads = MakeStoreWorkloads(root);
  for (const Workload& workload : workloads) {
    benchmark::RegisterBenchmark(workload.name.c_str(), RunWorkload, &workload)->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  fs::current_path(home);
  std::error_code ignored;
  if (scratch) fs::remove_all(root, ignored);
  return 0;
}

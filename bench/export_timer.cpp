// A plain timer for the store workloads (see store_workloads.h), with no
// dependency beyond the standard library, so that the same program builds
// for Linux and for Windows and the two can be set side by side: natively
// and under Wine, with the store on the same file system.
//
//   export_timer [--store-root DIR] [--repetitions N] [--min-time-ms T]
//                [--filter TEXT] [--out FILE] [--named-folder yes|no]
//
// With --named-folder yes (POSIX only) the library finds each store in the
// folder DISTANCE_STORE_DIR names, as distline has it, instead of in the
// current directory.
//
// Each repetition is one round over every workload (so a command and its
// floor are measured close together in time); in each, a workload's calls
// are timed in growing batches until T milliseconds have passed (with T = 0
// each workload is called once). Output: one tab-separated row per
// workload and repetition.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/store_workloads.h"
#include "distance.h"

namespace distline::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string storeRoot;  // "" for a fresh temporary directory
  int repetitions = 5;
  double minTimeMs = 200;
  std::string filter;  // only workloads whose name holds this text
  std::string out;     // "" for standard output
  bool namedFolder = false;  // name the store in DISTANCE_STORE_DIR
};

[[noreturn]] void Usage(const std::string& problem) {
  std::cerr << "export_timer: " << problem
            << "\nusage: export_timer [--store-root DIR] [--repetitions N] [--min-time-ms T]"
               " [--filter TEXT] [--out FILE] [--named-folder yes|no]\n";
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) Usage("missing value after " + flag);
    const std::string value = argv[++i];
    if (flag == "--store-root") {
      options.storeRoot = value;
    } else if (flag == "--repetitions") {
      options.repetitions = std::max(1, std::atoi(value.c_str()));
    } else if (flag == "--min-time-ms") {
      options.minTimeMs = std::max(0.0, std::atof(value.c_str()));
    } else if (flag == "--filter") {
      options.filter = value;
    } else if (flag == "--out") {
      options.out = value;
    } else if (flag == "--named-folder") {
      if (value != "yes" && value != "no") Usage("--named-folder takes yes or no");
      options.namedFolder = value == "yes";
    } else {
      Usage("unknown option " + flag);
    }
  }
  return options;
}

// Makes `directory` the store the library finds: the current directory,
// and with `named` also the folder DISTANCE_STORE_DIR names.
void EnterStore(const fs::path& directory, [[maybe_unused]] bool named) {
  fs::current_path(directory);
#ifndef _WIN32
  if (named) ::setenv(DISTANCE_STORE_DIR_VARIABLE, fs::absolute(directory).c_str(), 1);
#endif
}

struct Timing {
  long long calls = 0;
  double nanoseconds = 0;
};

// Times calls in batches that double until `minTimeMs` has passed.
Timing TimeWorkload(const Workload& workload, double minTimeMs) {
  const double minNanoseconds = minTimeMs * 1e6;
  Timing timing;
  for (long long batch = 1;; batch *= 2) {
    const auto start = Clock::now();
    for (long long call = 0; call < batch; ++call) workload.call();
    const auto stop = Clock::now();
    timing.calls += batch;
    timing.nanoseconds += std::chrono::duration<double, std::nano>(stop - start).count();
    if (timing.nanoseconds >= minNanoseconds) return timing;
  }
}

int Run(const Options& options) {
  const fs::path home = fs::current_path();
  const bool scratch = options.storeRoot.empty();
  const fs::path root =
      scratch ? MakeScratchDirectory("distline-timer-") : fs::path(options.storeRoot);
  fs::create_directories(root);

  std::vector<Workload> workloads = MakeStoreWorkloads(root);
  std::erase_if(workloads, [&](const Workload& workload) {
    return workload.name.find(options.filter) == std::string::npos;
  });

  int failures = 0;
  std::vector<const Workload*> working;
  for (const Workload& workload : workloads) {
    EnterStore(workload.directory, options.namedFolder);
    if (const std::string failure = workload.check(); !failure.empty()) {
      std::cerr << workload.name << ": " << failure << "\n";
      ++failures;
    } else {
      working.push_back(&workload);
    }
  }

  std::ofstream file;
  if (!options.out.empty()) file.open(options.out, std::ios::binary | std::ios::trunc);
  std::ostream& out = options.out.empty() ? std::cout : file;
  out << "workload\toperation\tchannels\trepetition\tcalls\tns_per_call\n";
  for (int repetition = 1; repetition <= options.repetitions; ++repetition) {
    for (const Workload* workload : working) {
      EnterStore(workload->directory, options.namedFolder);
      const Timing timing = TimeWorkload(*workload, options.minTimeMs);
      out << workload->name << '\t' << workload->operation << '\t' << workload->channels << '\t'
          << repetition << '\t' << timing.calls << '\t' << timing.nanoseconds / timing.calls
          << '\n'
          << std::flush;
    }
  }

  fs::current_path(home);
  std::error_code ignored;
  if (scratch) fs::remove_all(root, ignored);
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace distline::bench

int main(int argc, char** argv) {
  try {
    return distline::bench::Run(distline::bench::ParseOptions(argc, argv));
  } catch (const std::exception& error) {
    std::cerr << "export_timer: " << error.what() << "\n";
    return 1;
  }
}

// The end-to-end workloads: every export called through the C interface as
// a host calls it (a writable command text, a 4096-byte reply buffer, the
// store in the current directory), on stores of 1 to 10,000 channels; Dist
// on a store that changed since the last call; and the floors of the same
// work on the same files. Both benchmark programs
// (Google Benchmark natively, the plain timer natively and under Wine) run
// this one list, so their figures describe the same work.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/line_texts.h"

namespace distline::bench {

struct Workload {
  std::string name;       // "Move/store-1000"
  std::string operation;  // "Move", "Save", "DistAfterChange", "FloorRead", ...
  std::size_t channels;
  // The current directory while it runs: the store the library finds.
  std::filesystem::path directory;
  std::function<void()> call;  // one call of the operation
  // Runs the operation and returns "" when it did what it should, else
  // what went wrong; so that no benchmark goes on timing a broken call.
  std::function<std::string()> check;
};

// Writes the stores under `root` (which must exist) and lists the
// workloads on them, grouped by store. The channel every command addresses
// is the store's last one, so each read searches the whole file.
std::vector<Workload> MakeStoreWorkloads(const std::filesystem::path& root);

// The store file's name in a store directory.
inline constexpr char kStoreFileName[] = "distance.ini";

// A fresh, empty directory under the system's temporary directory.
std::filesystem::path MakeScratchDirectory(const std::string& prefix);

}  // namespace distline::bench

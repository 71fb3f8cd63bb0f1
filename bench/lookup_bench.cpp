// The channel lookup in the store's text, on the named stores of 1 to
// 10,000 channels held in memory, through each scan path this processor
// can run and through the walk over every line, against a copy of the same
// bytes: the cost of finding the last channel's line, per stored line and
// as a multiple of moving the bytes at all.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/line_texts.h"
#include "store/ini_text.h"

namespace distline::bench {
namespace {

namespace ini = distance::ini;

void SetBytes(benchmark::State& state, const std::string& text, std::size_t channels) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["channels"] = static_cast<double>(channels);
}

// Finds the last channel of the store, whose line every command of the
// export benchmarks reads.
template <typename Find>
void Lookup(benchmark::State& state, std::size_t channels, Find find) {
  const std::string text = StoreText(channels);
  const std::string key = ChannelName(channels);
  if (find(text, key) != LineText(10)) {
    state.SkipWithError("the lookup does not find the channel's line");
    return;
  }
  for (auto _ : state) {
    auto value = find(text, key);
    benchmark::DoNotOptimize(value);
  }
  SetBytes(state, text, channels);
}

void Copy(benchmark::State& state, std::size_t channels) {
  const std::string text = StoreText(channels);
  std::vector<char> copy(text.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::ClobberMemory();
  }
  SetBytes(state, text, channels);
}

int RegisterAll() {
  benchmark::AddCustomContext("scan_path",
                              std::string(ini::detail::ScanPathName(ini::detail::BestScanPath())));
  for (std::size_t channels : kStoreChannelCounts) {
    const std::string store = "/" + StoreName(channels);
    benchmark::RegisterBenchmark(("Copy" + store).c_str(), Copy, channels);
    for (ini::detail::ScanPath path : ini::detail::AvailableScanPaths()) {
      const std::string name = "Lookup/" + std::string(ini::detail::ScanPathName(path)) + store;
      benchmark::RegisterBenchmark(name.c_str(), [path, channels](benchmark::State& state) {
        Lookup(state, channels, [path](const std::string& text, const std::string& key) {
          return ini::detail::FindValueWith(path, text, "Distance", key);
        });
      });
    }
    benchmark::RegisterBenchmark(("Lookup/line-by-line" + store).c_str(),
                                 [channels](benchmark::State& state) {
                                   Lookup(state, channels,
                                          [](const std::string& text, const std::string& key) {
                                            return ini::detail::FindValueLineByLine(
                                                text, "Distance", key);
                                          });
                                 });
  }
  return 0;
}

const int registered = RegisterAll();

}  // namespace
}  // namespace distline::bench

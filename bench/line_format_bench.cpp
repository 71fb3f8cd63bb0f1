// ParseLine and FormatLine on the named lines of 10 to 400 labels, alone and
// together, with bytes processed set so that the cost per byte of a long
// line can be held against that of a short one: the same per byte means no
// step grows faster than the line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/line_texts.h"
#include "line/distance_line.h"

namespace distline::bench {
namespace {

void SetBytes(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

// A line in normal form must come back unchanged; anything else means the
// benchmark is not timing the work it names.
bool RoundTrips(benchmark::State& state, const std::string& text) {
  distance::DistanceLine line = distance::ParseLine(text);
  if (distance::FormatLine(line) == text) return true;
  state.SkipWithError("the line does not come back unchanged");
  return false;
}

void ParseAndFormat(benchmark::State& state, std::size_t labels) {
  const std::string text = LineText(labels);
  if (!RoundTrips(state, text)) return;
  distance::DistanceLine line;
  for (auto _ : state) {
    line = distance::ParseLine(text);
    std::string out = distance::FormatLine(line);
    benchmark::DoNotOptimize(out);
  }
  SetBytes(state, text);
}

void Parse(benchmark::State& state, std::size_t labels) {
  const std::string text = LineText(labels);
  if (!RoundTrips(state, text)) return;
  distance::DistanceLine line;
  for (auto _ : state) {
    line = distance::ParseLine(text);
    benchmark::DoNotOptimize(line);
  }
  SetBytes(state, text);
}

void Format(benchmark::State& state, std::size_t labels) {
  const std::string text = LineText(labels);
  if (!RoundTrips(state, text)) return;
  distance::DistanceLine line = distance::ParseLine(text);
  for (auto _ : state) {
    std::string out = distance::FormatLine(line);
    benchmark::DoNotOptimize(out);
  }
  SetBytes(state, text);
}

int RegisterAll() {
  for (std::size_t labels : kLineLabelCounts) {
    const std::string line = "/" + LineName(labels);
    benchmark::RegisterBenchmark(("ParseFormat" + line).c_str(), ParseAndFormat, labels);
    benchmark::RegisterBenchmark(("ParseLine" + line).c_str(), Parse, labels);
    benchmark::RegisterBenchmark(("FormatLine" + line).c_str(), Format, labels);
  }
  return 0;
}

const int registered = RegisterAll();

}  // namespace
}  // namespace distline::bench

BENCHMARK_MAIN();

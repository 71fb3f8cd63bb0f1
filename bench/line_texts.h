// The fixed line texts that the benchmarks feed the library: lines of a
// given number of labels, in normal form, with the three kinds of joins a
// real fight has (gaps, zero gaps written as "/", melee groups in brackets)
// and labels in both ASCII and Shift-JIS.
#pragma once

#include <cstddef>
#include <string>

namespace distline::bench {

// The label counts of the named lines "line-10", "line-40", ...
inline constexpr std::size_t kLineLabelCounts[] = {10, 40, 100, 400};

// The line of `labels` labels (a multiple of 5), built from units of five:
//   PC1-4m-敵2/PC3-7m-[敵4/PC5]
// joined by "-3m-". Odd labels are "PC<n>", even ones "敵<n>" (Shift-JIS).
std::string LineText(std::size_t labels);

// Its name in reports, e.g. "line-40".
std::string LineName(std::size_t labels);

}  // namespace distline::bench

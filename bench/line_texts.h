// The fixed texts that the benchmarks feed the library: line texts and store
// files. The line texts: lines of a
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

// The channel counts of the named stores "store-1", "store-100", ...
inline constexpr std::size_t kStoreChannelCounts[] = {1, 100, 1000, 10000};

// The channel `number` (from 1) of a store: "#table00001", ...
std::string ChannelName(std::size_t number);

// Its name in reports, e.g. "store-1000".
std::string StoreName(std::size_t channels);

// The store file of `channels` channels as the profile functions write it:
// one section, one "channel=line" line per channel (each holding the line
// of 10 labels), CRLF line ends.
std::string StoreText(std::size_t channels);

}  // namespace distline::bench

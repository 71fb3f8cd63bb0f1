// Finding the lines of a profile (INI) text that may matter to a lookup,
// a block of bytes at a time.
//
// A lookup only needs the lines that could be a section header or hold the
// key it wants; every other line can be passed over unread. Such a line
// starts (after a line feed, or at the start of the text) with a blank or a
// control byte, with "[", or with the key's first byte while the byte that
// would be the key's last holds that one (both compared with ASCII case
// folded, so more lines pass than match). The scan compares a whole block
// of line starts against these bytes at once, with SSE2 on every x86-64
// processor or AVX2 where the processor has it, and a portable loop from
// line feed to line feed elsewhere. The exact checks are the caller's.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace distance::ini::detail {

enum class ScanPath { kPortable, kSse2, kAvx2 };

// The paths this processor can run, the portable one first.
std::vector<ScanPath> AvailableScanPaths();

// The fastest path this processor can run.
ScanPath BestScanPath();

// The name of a path, for reports: "portable", "SSE2", "AVX2".
std::string_view ScanPathName(ScanPath path);

// What makes a line start a candidate, besides a blank, a control byte or
// "[": a key's first byte, and its last byte `lastOffset` bytes further on.
struct LineProbe {
  bool keyed = false;
  unsigned char first = 0;  // with 0x20 set: ASCII case folded
  unsigned char last = 0;
  std::size_t lastOffset = 0;
};

// A probe for header lines alone.
inline constexpr LineProbe kHeaderProbe{};

// A probe for `key` (not empty) and header lines.
LineProbe KeyProbe(std::string_view key);

// The first line start at or after `from` (itself a line start) that passes
// `probe`, or npos.
std::size_t NextCandidateLine(std::string_view content, std::size_t from, const LineProbe& probe,
                              ScanPath path);

}  // namespace distance::ini::detail

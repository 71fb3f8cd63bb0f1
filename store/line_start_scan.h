// Finding the lines of a profile (INI) text that may matter to a lookup,
// a block of bytes at a time.
//
// A lookup only needs the lines that could be a section header or hold the
// key it wants; every other line can be passed over unread. Such a line
// starts (after a line feed, or at the start of the text) with a blank or a
// control byte, with "[", or with the key itself (ASCII case folded). The
// scan tests a whole block of line starts at once on the line feed before
// them, their first byte and the byte where the key's last would stand,
// with SSE2 on every x86-64 processor or AVX2 where the processor
// has it (a loop from line feed to line feed elsewhere), and compares the
// whole key only on the few lines that pass. The exact checks are the caller's: a
// candidate may still not be a header or hold the key.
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
// "[": the key, compared with ASCII case folded. The blocks test its last
// byte; the lines that pass have the whole key compared.
struct LineProbe {
  std::string_view key;  // empty: header lines alone
};

// A probe for header lines alone.
inline constexpr LineProbe kHeaderProbe{};

// The first line start at or after `from` (itself a line start) that passes
// `probe`, or npos.
std::size_t NextCandidateLine(std::string_view content, std::size_t from, const LineProbe& probe,
                              ScanPath path);

}  // namespace distance::ini::detail

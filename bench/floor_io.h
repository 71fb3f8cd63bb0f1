// The floor of the store's work: the bare file operations that any design
// which reads the store on every call, or replaces it safely on every
// write, cannot do without. Each figure of the library is reported as a
// multiple of these, measured in the same run on the same files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace distline::bench {

// Opens the file, reads it to the end into `buffer` (kept between calls so
// no allocation is timed) and closes it. Returns the number of bytes read.
std::size_t ReadWholeFile(const std::string& path, std::vector<char>& buffer);

// Writes `bytes` to "<path>.tmp", flushes it to the disk, closes it,
// renames it over `path` and, where the platform allows it, flushes the
// folder that holds the new name: the least a write that never loses the
// file pays.
// Returns false when any step failed.
bool ReplaceFileDurably(const std::string& path, std::string_view bytes);

}  // namespace distline::bench

// What the store keeps of a topic. Save looks only at the topic's first
// word: one that holds "-" or "/" is kept as it is, anything else (a lone
// label, ordinary text, nothing) removes the channel's line. A host needs
// the rule before it hands a line over, so that a map of one label is
// withheld instead of published and then lost.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "distance.h"

namespace distline {

// The store's file in the folder the host keeps it in.
inline constexpr std::string_view kStoreFileName = DISTANCE_STORE_FILE;

// Whether Save keeps `mapWord` (the topic's first word) as the channel's
// line. UTF-8 and CP932 give the same answer: "-" and "/" are never a byte
// of a multi-byte character in either.
// Example: StoreKeepsLine("A-5m-B") -> true, StoreKeepsLine("A") -> false
bool StoreKeepsLine(std::string_view mapWord);

// The folder the library keeps distance.ini in: the one named in
// DISTANCE_STORE_DIR (Host::NameStoreFolder names it), else the current
// directory. The host keeps its own files there (the history, the bot's
// lock) by this full path, so they always sit beside the store the library
// uses.
std::filesystem::path StoreFolderInUse();

// Why Save cannot write the store in `folder`, as far as the host can tell
// ("" when it cannot): a store file that is no regular file
// or too large to be read, or a folder or file that takes no writes (the
// store writes a new file beside the old one and renames it over, so the
// folder must take new files).
// Example: "distance.ini: Permission denied"
std::string StoreWriteProblem(const std::filesystem::path& folder = StoreFolderInUse());

}  // namespace distline

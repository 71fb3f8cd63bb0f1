// The platform's profile (INI file) operations that the line store relies on.
// On Windows they are the system's own; on other platforms profile_posix.cpp
// provides the same behaviour for what the store uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace distance::platform {

// The full path of `fileName` in the store's folder, asked anew on every
// call; nothing when the folder cannot be had or the path, with its NUL,
// would be longer than the platform's limit (PATH_MAX bytes on POSIX, 255
// on Windows). On POSIX systems the folder is the one the environment
// variable DISTANCE_STORE_DIR names, when it is set and not empty, and the
// current directory otherwise; a name that is no absolute path gives
// nothing, so the store is unavailable rather than found in a folder that
// depends on where the host happens to stand. On Windows it is always the
// current directory.
std::optional<std::string> PathInStoreFolder(std::string_view fileName);

// The value of `key` in the first section named `section` of the file at
// `path`, cut to `bufferSize` - 1 bytes; "" when the file, the section or
// the key is missing. The path is a std::string so that the system gets
// its NUL-terminated text without a copy.
std::string ReadProfileString(std::string_view section, std::string_view key,
                              const std::string& path, std::size_t bufferSize);

// Sets `key` in `section` to `value` (creating section and file when
// missing), or removes the key when `value` is empty (nullopt). A failed
// write leaves the file as it was.
void WriteProfileString(std::string_view section, std::string_view key,
                        const std::optional<std::string_view>& value,
                        const std::string& path);

}  // namespace distance::platform

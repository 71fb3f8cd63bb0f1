// The platform's profile (INI file) operations that the line store relies on.
// On Windows they are the system's own; on other platforms profile_posix.cpp
// provides the same behaviour for what the store uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace distance::platform {

// The process's current directory, or nothing when it cannot be had.
std::optional<std::string> CurrentDirectory();

// The byte that separates a directory from a file name in a path.
char PathSeparator();

// The longest path, in bytes and including its NUL, that the store accepts.
std::size_t PathLimit();

// The value of `key` in the first section named `section` of the file at
// `path`, cut to `bufferSize` - 1 bytes; "" when the file, the section or
// the key is missing.
std::string ReadProfileString(std::string_view section, std::string_view key,
                              std::string_view path, std::size_t bufferSize);

// Sets `key` in `section` to `value` (creating section and file when
// missing), or removes the key when `value` is empty (nullopt). A failed
// write leaves the file as it was.
void WriteProfileString(std::string_view section, std::string_view key,
                        const std::optional<std::string_view>& value,
                        std::string_view path);

}  // namespace distance::platform

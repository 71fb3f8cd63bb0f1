// Opening a file the user named (a settings file, a script) with the
// system's own reason when it cannot be read, so that every start-up error
// about a file reads "PATH: No such file or directory" and the like.
#pragma once

#include <fstream>
#include <optional>
#include <string>

namespace distline {

// Opens `file` on `path` to read its bytes; the system's reason when that
// cannot work: "No such file or directory", "Permission denied", and "Is a
// directory" for a folder (which a stream would open and read as empty).
// Example: OpenToRead(file, "nothere.ini") -> "No such file or directory"
std::optional<std::string> OpenToRead(std::ifstream& file, const std::string& path);

}  // namespace distline

// The library's exports as a host calls them: one command text in, one
// reply line out. DistanceLibrary provides them from the loaded shared
// object; tests provide a recording fake.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace distline {

// The eight exports that take a command text and write a reply line.
enum class CommandExport { Set, Move, Add, Delete, Dist, Range, Melee, Release };

inline constexpr std::size_t kCommandExportCount = 8;

// The export's symbol name, e.g. "Delete".
std::string_view ExportName(CommandExport command);

class DistanceCalls {
 public:
  virtual ~DistanceCalls() = default;

  // Calls the export with `commandText` ("nick channel argument-word", in
  // CP932); returns the reply line up to its NUL.
  virtual std::string Call(CommandExport command, std::string_view commandText) const = 0;

  // Calls Save with `commandText` ("setter channel topic", in CP932).
  virtual void Save(std::string_view commandText) const = 0;
};

}  // namespace distline

/*
 * Loads the distance library with dlopen and resolves Save and one export per command into
 * function pointers. Each call passes a writable, NUL-terminated copy of the text. The constructor
 * fails as a whole if any export is missing, so Call and Save always have resolved pointers. The
 * destructor closes the handle. DefaultPath and PathFor choose which file to open.
 */
#include "host/core/library_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <vector>

namespace distline {
namespace {

// The order must follow CommandExport's values, because ExportName and the constructor index this
// array by them.
constexpr std::array<std::string_view, kCommandExportCount> kExportNames = {
    "Set", "Move", "Add", "Delete", "Dist", "Range", "Melee", "Release"};

constexpr std::string_view kSaveName = "Save";

// The running executable's file, or "" when unknown.
std::string ExecutableFile() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink writes no NUL. The returned length bounds the string, and a failure gives "".
  if (length <= 0) return "";
  return std::string(path, static_cast<std::size_t>(length));
}

// A NUL-terminated, writable copy of the text: the library cuts it in place.
std::vector<char> WritableCopy(std::string_view text) {
  std::vector<char> copy(text.begin(), text.end());
  copy.push_back('\0');
  return copy;
}

std::string JoinNames(const std::vector<std::string_view>& names) {
  std::string joined;
  for (const auto name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}

}  // namespace

std::string_view ExportName(CommandExport command) {
  return kExportNames[static_cast<std::size_t>(command)];
}

DistanceLibrary::DistanceLibrary(const std::string& path) {
  // RTLD_NOW resolves the library's own symbols at load time, so a missing one fails here rather
  // than during a command.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw LibraryError("cannot load the distance library " + path + ": " +
                       dlerror());
  }
  std::vector<std::string_view> missing;
  // A failed lookup records its name, so a single error lists every missing export.
  const auto resolve = [&](std::string_view name) -> void* {
    void* symbol = dlsym(handle_, std::string(name).c_str());
    if (symbol == nullptr) missing.push_back(name);
    return symbol;
  };
  save_ = reinterpret_cast<DistanceSaveFunction>(resolve(kSaveName));
  for (std::size_t i = 0; i < kCommandExportCount; ++i) {
    commands_[i] = reinterpret_cast<DistanceCommandFunction>(resolve(kExportNames[i]));
  }
  if (!missing.empty()) {
    // The handle is closed before throwing, because no destructor runs for an object whose
    // constructor threw.
    dlclose(handle_);
    handle_ = nullptr;
    throw LibraryError("the distance library " + path +
                       " lacks the export" + (missing.size() > 1 ? "s " : " ") +
                       JoinNames(missing));
  }
}

DistanceLibrary::~DistanceLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::string DistanceLibrary::DefaultPath() {
  return PathFor(ExecutableFile(), DISTLINE_BIN_TO_LIBDIR);
}

std::string DistanceLibrary::PathFor(const std::filesystem::path& module,
                                     std::string_view moduleToLibdir) {
  const std::filesystem::path folder = module.parent_path();
  // A bare file name has no folder, so only the bare library name is returned.
  if (!module.empty() && !folder.empty()) {
    for (const std::filesystem::path& candidate :
         {folder / DISTLINE_LIBRARY_FILE, folder / moduleToLibdir / DISTLINE_LIBRARY_FILE}) {
      if (access(candidate.c_str(), F_OK) == 0) return candidate.lexically_normal().string();
    }
  }
  return DISTLINE_LIBRARY_FILE;
}

std::string DistanceLibrary::Call(CommandExport command,
                                  std::string_view commandText) const {
  std::vector<char> text = WritableCopy(commandText);
  // Exactly the size the contract promises, so a tool such as AddressSanitizer
  // catches a library that writes past it.
  std::vector<char> reply(DISTANCE_REPLY_SIZE, '\0');
  commands_[static_cast<std::size_t>(command)](text.data(), reply.data());
  // strnlen stops at the buffer's end, so a reply with no NUL is cut to the buffer's size.
  return std::string(reply.data(), strnlen(reply.data(), reply.size()));
}

void DistanceLibrary::Save(std::string_view commandText) const {
  std::vector<char> text = WritableCopy(commandText);
  save_(text.data());
}

}  // namespace distline

// The profile operations on Windows: the system's own profile functions in
// their code-page ("A") form, so keys and values stay Shift-JIS bytes.
#include "store/profile.h"
#include "store/store_path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h maps this name to WriteProfileStringA, the win.ini function,
// which would rename our definition below but not its callers.
#undef WriteProfileString

#include <vector>

namespace distance::platform {

namespace {

// The directory is asked for with one byte less than the buffer holds, so a
// NUL always fits behind whatever the system writes.
constexpr DWORD kDirectoryBufferSize = 256;
constexpr DWORD kDirectoryAnnouncedSize = kDirectoryBufferSize - 1;

// The store builds its path in a 255-byte buffer, NUL included.
constexpr std::size_t kPathLimit = 255;

}  // namespace

std::optional<std::string> PathInStoreFolder(std::string_view fileName) {
  char buffer[kDirectoryBufferSize] = {};
  const DWORD length = GetCurrentDirectoryA(kDirectoryAnnouncedSize, buffer);
  // 0 is a failure; a count of the announced size or more is the size the
  // directory would need, which means it was not written.
  if (length == 0 || length >= kDirectoryAnnouncedSize) return std::nullopt;
  return JoinWithinLimit(std::string_view(buffer, length), '\\', fileName, kPathLimit);
}

std::string ReadProfileString(std::string_view section, std::string_view key,
                              const std::string& path, std::size_t bufferSize) {
  if (bufferSize == 0) return "";
  // The views are not NUL-terminated; the system wants C strings.
  const std::string sectionText(section);
  const std::string keyText(key);
  std::vector<char> buffer(bufferSize, '\0');
  GetPrivateProfileStringA(sectionText.c_str(), keyText.c_str(), "",
                           buffer.data(), static_cast<DWORD>(bufferSize),
                           path.c_str());
  buffer.back() = '\0';
  return std::string(buffer.data());
}

void WriteProfileString(std::string_view section, std::string_view key,
                        const std::optional<std::string_view>& value,
                        const std::string& path) {
  const std::string sectionText(section);
  const std::string keyText(key);
  // A null value is the system's way to remove the key.
  std::string valueText;
  const char* valueOrNull = nullptr;
  if (value) {
    valueText.assign(*value);
    valueOrNull = valueText.c_str();
  }
  WritePrivateProfileStringA(sectionText.c_str(), keyText.c_str(), valueOrNull,
                             path.c_str());
}

}  // namespace distance::platform

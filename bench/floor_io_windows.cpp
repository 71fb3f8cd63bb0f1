// The floor operations as Windows calls: the file functions beneath the
// profile functions that the Windows build of the library uses.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "bench/floor_io.h"

namespace distline::bench {

std::size_t ReadWholeFile(const std::string& path, std::vector<char>& buffer) {
  // Sharing read and write lets this open succeed while other handles hold the file open for
  // either.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::size_t total = 0;
  for (;;) {
    // The buffer doubles from 64 KiB whenever it is full and is kept between calls; a 100,000-byte
    // file fills 65,536 bytes, then grows to 131,072 for the rest.
    if (total == buffer.size()) buffer.resize(buffer.empty() ? 65536 : buffer.size() * 2);
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(buffer.size() - total);
    // A failed read, or a read of zero bytes at the end of the file, ends the loop with what was
    // read so far.
    if (!ReadFile(file, buffer.data() + total, wanted, &got, nullptr) || got == 0) break;
    total += got;
  }
  CloseHandle(file);
  return total;
}

bool ReplaceFileDurably(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool written = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                 put == bytes.size();
  // Flush and close run even after an earlier failure, so the handle is always closed; the rename
  // is tried only when every step succeeded.
  written = FlushFileBuffers(file) && written;
  written = CloseHandle(file) && written;
  return written &&
         MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace distline::bench

// The loader's entry point of distance.dll. The library keeps no state, so
// attaching to and detaching from processes and threads needs no work.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD /*reason*/,
                               LPVOID /*reserved*/) {
  return TRUE;
}

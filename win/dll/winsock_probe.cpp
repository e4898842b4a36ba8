// Probing the socket library: loaded from the system directory only, bound by name at run time.
#include "dll/winsock_probe.h"

#include <windows.h>
#include <winsock.h>

#include <string>

namespace kdw {

bool WinsockAvailable() {
    char dir[MAX_PATH];
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    // A full path: a WSOCK32.DLL planted beside the host program is never picked up.
    const std::string path = std::string(dir) + "\\WSOCK32.DLL";
    HMODULE lib = LoadLibraryA(path.c_str());
    if (!lib) return false;
    using Startup = int(WINAPI*)(WORD, LPWSADATA);
    using Cleanup = int(WINAPI*)();
    auto startup = reinterpret_cast<Startup>(reinterpret_cast<void*>(GetProcAddress(lib, "WSAStartup")));
    auto cleanup = reinterpret_cast<Cleanup>(reinterpret_cast<void*>(GetProcAddress(lib, "WSACleanup")));
    bool ok = false;
    if (startup && cleanup) {
        WSADATA data;
        if (startup(MAKEWORD(1, 1), &data) == 0) {
            ok = true;
            cleanup();
        }
    }
    FreeLibrary(lib);
    return ok;
}

}  // namespace kdw

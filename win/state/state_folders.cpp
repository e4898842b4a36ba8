// Finding the application-data folder and the host program's path. SHGetKnownFolderPath is
// looked up at run time, so that the library still loads on systems that do not have it.
#include "win/state/state_folders.h"

#include <windows.h>
#include <objbase.h>

#include "common/kdw_error.h"

namespace kdw {

namespace {

// FOLDERID_RoamingAppData {3EB685DB-65F9-4CF6-A03A-E3EF65729F3D}, spelt out because the
// headers only declare it for newer Windows versions than this library's minimum.
const GUID kRoamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

// KF_FLAG_CREATE: a profile whose folder is missing gets it back rather than losing the state.
constexpr DWORD kCreateIfMissing = 0x00008000;

using GetKnownFolderPath = HRESULT(WINAPI*)(const GUID* folder, DWORD flags, HANDLE token, PWSTR* path);

// The path in the ANSI code page, which every file call of the library uses; "" when some
// character has no ANSI spelling (the short 8.3 form is tried first).
std::string toAnsi(const wchar_t* wide) {
    auto convert = [](const wchar_t* w, std::string& out) {
        BOOL lossy = FALSE;
        int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, -1, nullptr, 0, nullptr, &lossy);
        if (n <= 0 || lossy) return false;
        out.assign(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, -1, out.data(), n, nullptr, &lossy);
        out.resize(static_cast<size_t>(n - 1));
        return !lossy;
    };
    std::string ansi;
    if (convert(wide, ansi)) return ansi;
    wchar_t shortPath[MAX_PATH];
    DWORD n = GetShortPathNameW(wide, shortPath, MAX_PATH);
    if (n > 0 && n < MAX_PATH && convert(shortPath, ansi)) return ansi;
    return "";
}

}  // namespace

std::string RoamingAppDataFolder() {
    HMODULE shell = GetModuleHandleA("shell32.dll");
    const bool loadedHere = shell == nullptr;
    if (loadedHere) shell = LoadLibraryA("shell32.dll");
    if (!shell) return "";
    std::string folder;
    auto get = reinterpret_cast<GetKnownFolderPath>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    PWSTR path = nullptr;
    if (get && SUCCEEDED(get(&kRoamingAppData, kCreateIfMissing, nullptr, &path)) && path) folder = toAnsi(path);
    if (path) CoTaskMemFree(path);
    if (loadedHere) FreeLibrary(shell);
    return folder;
}

std::string HostProgramPath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) throw EKDWError("The program's directory cannot be determined");
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace kdw

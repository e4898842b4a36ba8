// Loading libraries from the system folder only.
#include "win/module/system_library.h"

namespace kdw {

// Loads libraries by their full path in the system folder, so LoadLibraryA does not search for the
// named file.
std::string SystemLibraryPath(const std::string& fileName) {
    char dir[MAX_PATH];
    const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    // For a short buffer the call returns the size needed.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::string(dir) + "\\" + fileName;
}

HMODULE LoadSystemLibrary(const std::string& fileName) {
    const std::string path = SystemLibraryPath(fileName);
    return path.empty() ? nullptr : LoadLibraryA(path.c_str());
}

}  // namespace kdw

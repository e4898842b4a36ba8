// Libraries of the system folder, bound at run time: only the system folder is looked in, so a
// library of the same name planted beside the host program or in the current directory is never
// the one loaded.
#pragma once

#include <windows.h>

#include <string>

namespace kdw {

// The path of `fileName` in the system folder; empty when there is no system folder to name.
std::string SystemLibraryPath(const std::string& fileName);
// The library of that name from the system folder; null when it cannot be loaded.
HMODULE LoadSystemLibrary(const std::string& fileName);

// A function of a loaded library as its declared type; null when the module or the name is missing.
template <typename F>
F BoundFunction(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace kdw

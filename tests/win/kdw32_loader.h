// Loads a fresh Kdw32.dll for one test and resolves its exports by name, as a host would.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "kdw32.h"

namespace kdw::test {

class Kdw32Library {
public:
    Kdw32Library() {
        module_ = LoadLibraryA("Kdw32.dll");
        if (!module_) return;
        Initialize = Resolve<decltype(&KDW_APP_Initialize)>("KDW_APP_Initialize");
        GetLastErrorText = Resolve<decltype(&KDW_APP_GetLastError)>("KDW_APP_GetLastError");
        ShowLastError = Resolve<decltype(&KDW_RW_ShowLastError)>("KDW_RW_ShowLastError");
        GetWizardVersion = Resolve<decltype(&KDW_RW_GetWizardVersion)>("KDW_RW_GetWizardVersion");
        GetPublishedVersion = Resolve<decltype(&KDW_APP_GetPublishedVersion)>("KDW_APP_GetPublishedVersion");
    }
    ~Kdw32Library() {
        if (module_) FreeLibrary(module_);
    }
    Kdw32Library(const Kdw32Library&) = delete;
    Kdw32Library& operator=(const Kdw32Library&) = delete;

    bool Loaded() const { return module_ != nullptr; }

    // Any export by name, typed from its declaration in kdw32.h: lib.Get(&KDW_TS_Encode, "KDW_TS_Encode").
    template <class F>
    F Get(F /*declaration*/, const char* name) {
        F f = Resolve<F>(name);
        if (!f) ADD_FAILURE() << name << " is not exported";
        return f;
    }
    HMODULE Module() const { return module_; }

    // The last-error text as a host reads it.
    std::string LastError() const {
        char text[256];
        std::memset(text, '#', sizeof text);
        char* buffer = text;
        if (GetLastErrorText(&buffer) != 1) return "(KDW_APP_GetLastError failed)";
        return std::string(text);
    }

    decltype(&KDW_APP_Initialize) Initialize = nullptr;
    decltype(&KDW_APP_GetLastError) GetLastErrorText = nullptr;
    decltype(&KDW_RW_ShowLastError) ShowLastError = nullptr;
    decltype(&KDW_RW_GetWizardVersion) GetWizardVersion = nullptr;
    decltype(&KDW_APP_GetPublishedVersion) GetPublishedVersion = nullptr;

private:
    template <class F>
    F Resolve(const char* name) {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }
    HMODULE module_ = nullptr;
};

// The directory of this test program, with its trailing separator: the "host directory".
inline std::string ProgramDirectory() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    return p.substr(0, p.find_last_of("\\/") + 1);
}

}  // namespace kdw::test

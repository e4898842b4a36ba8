// Reading a host program's persistent state the way the DLL writes it: the application-data
// folder, the file name, and card fields sealed for the current user.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/kdw_error.h"
#include "state/card_protector.h"
#include "state/state_codec.h"
#include "state/state_location.h"

namespace kdw::test {

inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The roaming application-data folder, found the way the DLL finds it (looked up at run time).
inline std::string AppDataFolder() {
    using GetPath = HRESULT(WINAPI*)(const GUID*, DWORD, HANDLE, PWSTR*);
    using FreeMemory = void(WINAPI*)(void*);
    const GUID roaming = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
    HMODULE shell = LoadLibraryA("shell32.dll");
    HMODULE ole = LoadLibraryA("ole32.dll");
    auto get = reinterpret_cast<GetPath>(reinterpret_cast<void*>(GetProcAddress(shell, "SHGetKnownFolderPath")));
    auto release = reinterpret_cast<FreeMemory>(reinterpret_cast<void*>(GetProcAddress(ole, "CoTaskMemFree")));
    std::string folder;
    PWSTR path = nullptr;
    if (get && release && SUCCEEDED(get(&roaming, 0, nullptr, &path))) {
        char ansi[MAX_PATH * 2];
        int n = WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, sizeof ansi, nullptr, nullptr);
        if (n > 0) folder.assign(ansi, n - 1);
        release(path);
    }
    return folder;
}

inline std::string ProgramBaseName() {
    char path[MAX_PATH];
    std::string p(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    p = p.substr(p.find_last_of("\\/") + 1);
    return p.substr(0, p.rfind('.'));
}

// Seals as the DLL does: the current user's data protection with the library's entropy (or another).
class TestDpapi : public CardProtector {
public:
    explicit TestDpapi(std::string entropy = kCardProtectionEntropy) : entropy_(std::move(entropy)) {
        HMODULE crypt = LoadLibraryA("crypt32.dll");
        protect_ = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(crypt, "CryptProtectData")));
        unprotect_ = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(crypt, "CryptUnprotectData")));
    }
    std::vector<uint8_t> Protect(const std::vector<uint8_t>& plain) override { return run(protect_, plain); }
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& blob) override { return run(unprotect_, blob); }

private:
    using Fn = BOOL(WINAPI*)(DATA_BLOB*, const void*, DATA_BLOB*, void*, void*, DWORD, DATA_BLOB*);
    std::vector<uint8_t> run(Fn fn, const std::vector<uint8_t>& bytes) {
        if (!fn) throw EKDWError("crypt32 has no data protection");
        DATA_BLOB in{static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
        DATA_BLOB extra{static_cast<DWORD>(entropy_.size()), reinterpret_cast<BYTE*>(entropy_.data())};
        DATA_BLOB out{};
        if (!fn(&in, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
            throw EKDWError("data protection failed");
        std::vector<uint8_t> result(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        return result;
    }
    std::string entropy_;
    Fn protect_ = nullptr;
    Fn unprotect_ = nullptr;
};

// A product name of the test's own: the product names the state's folder, so that tests running
// side by side, and one run after another, never share a state.
inline std::string OwnProductName(const std::string& stem) {
    return stem + " " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
}

// Removes the state folder of a test's product when the test is over, so that the tests' states
// do not pile up in the Wine prefix from run to run. It reads the product's name then, since a
// test may change it after the start.
class StateFolderRemoval {
public:
    explicit StateFolderRemoval(const std::string& product) : product_(product) {}
    ~StateFolderRemoval() {
        if (product_.empty()) return;
        const std::string folder = AppDataFolder();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder + "\\" + SafeFileNamePart(product_, "Product"), ignored);
    }
    StateFolderRemoval(const StateFolderRemoval&) = delete;
    StateFolderRemoval& operator=(const StateFolderRemoval&) = delete;

private:
    const std::string& product_;
};

// The state file of this test program for a product, decoded with the user's card protection.
inline WizardState StoredState(const std::string& product) {
    TestDpapi dpapi;
    const std::string path = AppDataFolder() + "\\" + SafeFileNamePart(product, "Product") + "\\" + ProgramBaseName() + ".kds";
    return DecodeState(ReadAll(path), dpapi);
}

}  // namespace kdw::test

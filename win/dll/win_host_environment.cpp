// Win32 implementation of the host environment: the process's own executable decides the
// application directory (not the DLL's location, not the current directory).
#include "win/dll/win_host_environment.h"

#include <windows.h>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "win/crypto/system_random.h"
#include "win/state/state_folders.h"
#include "win/state/win_state_store.h"

namespace kdw {

// Answers requests about the machine from Win32: the host program's folder, its files, local time
// and random bytes. The class keeps no state, so its methods can be called in any order. ReadFile
// returns the whole file or throws EKDWError with the path and an error code, so a caller never
// gets partial data.
std::string WinHostEnvironment::ApplicationDirectory() { return ExtractFileDir(HostProgramPath()); }

bool WinHostEnvironment::FileExists(const std::string& path) {
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it is tested by
    // itself. A folder, or a path that cannot be queried, gives false.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<uint8_t> WinHostEnvironment::ReadFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw EKDWError(Format("The file %s cannot be opened (error %d)", {path, (long long)GetLastError()}));
    std::vector<uint8_t> data;
    LARGE_INTEGER size;
    // The limit is exclusive: 1,073,741,823 bytes pass and 1,073,741,824 do not. The size
    // therefore fits the DWORD count below.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 30);
    if (ok) {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file succeeds without a read. The leading :: is needed because the method's own
        // name hides the Win32 function.
        ok = data.empty() || (::ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr) &&
                              read == data.size());
    }
    // Taken before CloseHandle, which may overwrite the thread's last error.
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) throw EKDWError(Format("The file %s cannot be read (error %d)", {path, (long long)error}));
    return data;
}

CalendarTime WinHostEnvironment::LocalNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return CalendarTime{static_cast<int16_t>(t.wYear), static_cast<int16_t>(t.wMonth), static_cast<int16_t>(t.wDay),
                        static_cast<int16_t>(t.wHour), static_cast<int16_t>(t.wMinute), static_cast<int16_t>(t.wSecond)};
}

void WinHostEnvironment::FillRandom(std::span<uint8_t> bytes) { FillSystemRandom(bytes); }

std::unique_ptr<HostEnvironment> MakeWinHostEnvironment() { return std::make_unique<WinHostEnvironment>(); }

std::unique_ptr<StateStore> MakeWinStateStore() {
    // A file per host program in the user's application data, enciphered, saved atomically.
    return MakeWinFileStateStore();
}

}  // namespace kdw

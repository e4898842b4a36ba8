// Every export of Kdw32.dll. Each body runs in the export frame, which catches everything:
// no exception ever crosses into the host.
#define KDW_API
#include "kdw32.h"

#include <cstring>

#include "core/export_frame.h"
#include "core/library_version.h"
#include "core/version_parts.h"
#include "dll/win_host_environment.h"
#include "ui/message_box.h"

using namespace kdw;

extern "C" {

KDW_RESULT WINAPI KDW_APP_Initialize(const char* ConfigFileName, const char* InitPassword) {
    return AppInitialize(ConfigFileName, InitPassword, &MakeWinHostEnvironment, &MakeWinStateStore);
}

KDW_RESULT WINAPI KDW_APP_GetLastError(char** Buffer) {
    // Reports its own failure only through the result; the last-error text stays as it is.
    if (Buffer == nullptr || *Buffer == nullptr) return 0;
    const std::string& text = Library().LastErrorText;
    const size_t n = text.size() < kLastErrorMax ? text.size() : kLastErrorMax;
    std::memcpy(*Buffer, text.data(), n);
    (*Buffer)[n] = '\0';
    return 1;
}

KDW_RESULT WINAPI KDW_RW_ShowLastError(void) {
    // Not guarded and must not clear the text it shows, so it does not use Protected.
    try {
        WarningBox(GetActiveWindow(), Library().LastErrorText);
        return 1;
    } catch (const std::exception& e) {
        SetLastErrorText(e.what());
    } catch (...) {
        SetLastErrorText(kUnexpectedFailureMessage);
    }
    return -1;
}

KDW_RESULT WINAPI KDW_RW_GetWizardVersion(short* Major, short* Minor, unsigned short* Release) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Major, Minor, Release);
        const VersionParts v = SplitVersion(static_cast<float>(kLibraryVersion));
        *Major = v.major;
        *Minor = v.minor;
        *Release = static_cast<unsigned short>(kLibraryRelease);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetPublishedVersion(short* Major, short* Minor, unsigned short* Release) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Major, Minor, Release);
        const TKDWizard& wizard = Wizard();
        const VersionParts v = SplitVersion(wizard.PublishedVersion());
        *Major = v.major;
        *Minor = v.minor;
        *Release = wizard.PublishedRelease();
        return 1;
    });
}

}  // extern "C"

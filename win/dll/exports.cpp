// Every export of Kdw32.dll. Each body runs in the export frame, which catches everything:
// no exception ever crosses into the host.
#define KDW_API
#include "kdw32.h"

#include <cstring>

#include "core/export_frame.h"
#include "core/library_version.h"
#include "core/version_parts.h"
#include "dll/win_host_environment.h"
#include "dll/winsock_probe.h"
#include "ui/message_box.h"

using namespace kdw;

namespace {
// Buckets and flags are numbered 0..15.
constexpr int kUserValueBound = 15;
}  // namespace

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

// ---- Order state, licence notes and host-defined values -------------------------------------

KDW_RESULT WINAPI KDW_RW_GetOrderInProgress(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfApprovalPending)); });
}

KDW_RESULT WINAPI KDW_RW_GetConfirmPending(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfConfirmPending)); });
}

KDW_RESULT WINAPI KDW_RW_GetUploadPending(void) {
    return Framed([] { return MaskedResult(Wizard().PendingMask() != 0); });
}

KDW_RESULT WINAPI KDW_RW_GetLicenseWasShown(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfAgreementShown)); });
}

KDW_RESULT WINAPI KDW_RW_GetLicenseWasDeclined(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfAgreementDeclined)); });
}

KDW_RESULT WINAPI KDW_RW_ResetLicenseWasShown(void) {
    return Framed([]() -> int16_t {
        Wizard().SetStateFlags(0, sfAgreementShown | sfAgreementDeclined);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_RW_ResetLicenseWasDeclined(void) {
    return Framed([]() -> int16_t {
        Wizard().SetStateFlags(0, sfAgreementDeclined);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetUDBucket(short Num, long* Value) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        RequireOutputs(Value);
        *Value = Wizard().UserBucket(Num);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_SetUDBucket(short Num, long Value, unsigned char Commit) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        Wizard().SetUserBucket(Num, static_cast<int32_t>(Value), Commit != 0);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetUDFlag(short Num) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        return MaskedResult(Wizard().UserFlag(Num));
    });
}

KDW_RESULT WINAPI KDW_APP_SetUDFlag(short Num, unsigned char Value, unsigned char Commit) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        Wizard().SetUserFlag(Num, Value != 0, Commit != 0);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetWasNewVersion(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfNewVersionNoted)); });
}

KDW_RESULT WINAPI KDW_APP_ResetWasNewVersion(void) {
    return Framed([]() -> int16_t {
        Wizard().SetStateFlags(0, sfNewVersionNoted);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetVersionUpgradeCount(long* Count) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Count);
        *Count = static_cast<long>(Wizard().State().VersionUpgradeCount);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetNetStamp(long* Stamp1, long* Stamp2) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Stamp1, Stamp2);
        *Stamp1 = Wizard().State().NetStamp[0];
        *Stamp2 = Wizard().State().NetStamp[1];
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetWinSockExists(void) {
    return Framed([] { return MaskedResult(WinsockAvailable()); });
}

}  // extern "C"

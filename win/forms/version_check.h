// CheckVersion: asks the vendor's order server whether a newer version of the host program
// exists and, when the user agrees, downloads it, with the questions and notices on the way.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/kdw_wizard.h"

namespace kdw {

struct VersionCheckResult {
    bool Downloaded = false;  // a newer version was downloaded (Status 2 or 3)
    int16_t Status = 0;       // vsNoCheck, vsLatest, vsDownloaded or vsDownloadedOther
};

// An automatic check runs only when CheckInterval days have passed since the last one. From the
// moment a check is due its date is recorded, whatever the user answers afterwards.
VersionCheckResult CheckVersion(HWND owner, TKDWizard& wizard, bool autoCheck, bool showResult);

}  // namespace kdw

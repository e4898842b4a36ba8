// The version check as a flow: whether it is due, its questions, the exchange in its window and
// what follows each of its ends, down to the download of a newer version.
#pragma once

#include <cstdint>

#include "core/kdw_wizard.h"
#include "flows/flow_prompts.h"

namespace kdw {

struct VersionCheckReport {
    bool Downloaded = false;  // a newer version was downloaded (Status 2 or 3)
    int16_t Status = 0;       // vsNoCheck, vsLatest, vsDownloaded or vsDownloadedOther
};

// An automatic check runs only when CheckInterval days have passed since the last one. From the
// moment a check is due its date is recorded, whatever the user answers afterwards.
VersionCheckReport CheckForNewerVersion(FlowPrompts& prompts, TKDWizard& wizard, bool autoCheck, bool showResult);

}  // namespace kdw

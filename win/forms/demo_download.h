// The demo download that the about box offers.
#pragma once

#include <windows.h>

#include "core/kdw_wizard.h"

namespace kdw {

// Asks whether the user is connected to the Internet and, on Yes, downloads the configured demo
// with a failure text for a missing file that tells other ways of getting it. True when the
// demo arrived.
bool OfferDemoDownload(HWND owner, TKDWizard& wizard);

}  // namespace kdw

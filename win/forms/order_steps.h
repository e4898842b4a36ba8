// The steps that follow a finished ordering wizard: the printed order form for an order paid on
// paper, the upload of an order paid by card over the Internet.
#pragma once

#include <windows.h>

#include "core/kdw_wizard.h"
#include "win/print/print_target.h"

namespace kdw {

// Sends what waits for its upload; true when nothing is left pending for now.
bool UploadPendingStep(HWND owner, TKDWizard& wizard);

// Prints the order form of the pending order and finishes the order once it is printed. An
// aborted printout leaves the order kept; a failed one is reported in a warning box and leaves
// it kept too. True when the form was printed.
bool PrintOrderFormStep(HWND owner, TKDWizard& wizard, const PrintTarget& target = {});

}  // namespace kdw

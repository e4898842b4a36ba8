// The printed order form for an order paid on paper, the step that follows the ordering wizard
// and the printed form the upload step may offer instead.
#pragma once

#include <windows.h>

#include "core/kdw_wizard.h"
#include "win/print/print_target.h"

namespace kdw {

// Prints the order form of the pending order and finishes the order once it is printed. An
// aborted printout leaves the order kept; a failed one is reported in a warning box and leaves
// it kept too. True when the form was printed.
bool PrintOrderFormStep(HWND owner, TKDWizard& wizard, const PrintTarget& target = {});

}  // namespace kdw

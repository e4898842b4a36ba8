// Printing the order form of the order the wizard keeps pending, with the abort dialog.
#pragma once

#include <windows.h>

#include "core/kdw_wizard.h"
#include "win/print/print_target.h"

namespace kdw {

// Prints the pending order's form and, when it printed to the end, finishes the order. Returns
// false when the user aborted (the order stays kept); raises EKDWError when there is no printer
// or printing fails, also with the order kept.
bool PrintOrderForm(HWND owner, TKDWizard& wizard, const PrintTarget& target = {});

}  // namespace kdw

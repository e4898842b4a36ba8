// Printing the licence agreement on the current printer (or a chosen target), with the abort
// dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/print/print_target.h"

namespace kdw {

// Returns true when the agreement was printed, false when the user aborted it (quietly).
// Raises EKDWError when there is no printer or printing fails.
bool PrintAgreement(HWND owner, const std::vector<std::string>& lines, const PrintTarget& target = {});

}  // namespace kdw

// Printing a server's error report on the current printer (or a chosen target), with the
// abort dialog.
#pragma once

#include <windows.h>

#include <string>

#include "win/print/print_target.h"
#include "report/error_report.h"

namespace kdw {

// Returns true when the report was printed, false when the user aborted it (quietly). Raises
// EKDWError when there is no printer or printing fails. `caption` is the wizard caption.
bool PrintErrorReport(HWND owner, const ErrorReportFields& fields, const std::string& caption,
                      const PrintTarget& target = {});

}  // namespace kdw

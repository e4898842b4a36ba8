// The error report printout on a GDI printer.
#include "win/print/print_error_report.h"

#include "win/print/gdi_printer_canvas.h"
#include "win/print/win_report_windows.h"

namespace kdw {

bool PrintErrorReport(HWND owner, const ErrorReportFields& fields, const std::string& caption,
                      const PrintTarget& target) {
    GdiPrinterCanvas canvas(target);
    WinReportWindows windows(owner, canvas);
    return PrintErrorReport(nullptr, canvas, windows, fields, caption);
}

}  // namespace kdw

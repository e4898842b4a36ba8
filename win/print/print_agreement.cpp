// The agreement printout on a GDI printer.
#include "win/print/print_agreement.h"

#include "win/print/gdi_printer_canvas.h"
#include "win/print/win_report_windows.h"
#include "report/agreement_printout.h"

namespace kdw {

bool PrintAgreement(HWND owner, const std::vector<std::string>& lines, const PrintTarget& target) {
    GdiPrinterCanvas canvas(target);
    WinReportWindows windows(owner, canvas);
    return PrintAgreement(nullptr, canvas, windows, lines);
}

}  // namespace kdw

// The order form on a GDI printer.
#include "win/print/print_order_form.h"

#include "win/print/gdi_printer_canvas.h"
#include "win/print/win_report_windows.h"
#include "report/order_form_printout.h"

namespace kdw {

bool PrintOrderForm(HWND owner, TKDWizard& wizard, const PrintTarget& target) {
    GdiPrinterCanvas canvas(target);
    WinReportWindows windows(owner, canvas);
    return PrintPendingOrderForm(wizard, canvas, windows);
}

}  // namespace kdw

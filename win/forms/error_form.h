// TErrorForm: a server's error report in a modal dialog (the error, its handler, vendor,
// product and server, and how to reach technical support), with a printout for support.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "win/ui/code_built_dialog.h"
#include "win/ui/form_building.h"
#include "win/print/print_target.h"
#include "report/error_report.h"

namespace kdw {

class TKDWizard;

class TErrorForm : public TCodeBuiltDialog {
public:
    // Control identifiers, for the dialog's own use and for tests that look at it.
    static constexpr int kFrameId = 101;  // group box "APPLICATION ERROR", bold maroon caption
    static constexpr int kLabelErrorId = 102, kErrorId = 103;  // read-only, multi-line
    static constexpr int kLabelVendorId = 104, kVendorId = 105;
    static constexpr int kLabelProductId = 106, kProductId = 107;
    static constexpr int kLabelHandlerId = 108, kHandlerId = 109;
    static constexpr int kLabelServerId = 110, kServerId = 111;
    static constexpr int kTechSupportId = 112;               // word-wrapped support text
    static constexpr int kPrintButtonId = 113;               // "&Print"
    static constexpr int kCloseButtonId = IDCANCEL;          // "&Close": Escape presses it too

    static constexpr int kClientWidth = 440, kClientHeight = 336;
    static constexpr int kCloseResult = IDCANCEL;

    // `caption` is the wizard caption (the dialog's title and the printout's heading); the
    // printout goes to `target`. `beep` sounds the dialog's one beep (the default beep when
    // empty).
    TErrorForm(ErrorReportFields fields, std::string caption, PrintTarget target = {},
               std::function<void()> beep = {});

    // ShowModal returns 2 when the dialog was closed.

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void PrintButtonClick();
    void AddField(const char* label, int labelId, const std::string& value, int id, int y);

    ErrorReportFields fields_;
    std::string caption_;
    PrintTarget target_;
    std::function<void()> beep_;
    bool beepArmed_ = false;
    BoldFont boldFont_;
};

// The whole of showing a server's error report: the fields from the wizard's configuration
// and state, the hourglass while the dialog is made, then the dialog. Returns its result (2).
int ShowErrorForm(HWND owner, const TKDWizard& wizard, const std::string& errorText, const std::string& errorHandler,
                  const PrintTarget& target = {});

}  // namespace kdw

// TLicenseForm: the licence agreement in a modal dialog, for reading and printing outside the
// wizard.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/ui/code_built_dialog.h"
#include "win/ui/form_building.h"
#include "win/ui/kdw_memo.h"

namespace kdw {

class TLicenseForm : public TCodeBuiltDialog {
public:
    // Control identifiers, for the dialog's own use and for tests that look at it.
    static constexpr int kGroupId = 101;        // bold group box "LICENSE AGREEMENT"
    static constexpr int kLicenseMemoId = 102;  // the agreement text, read-only
    static constexpr int kPrintButtonId = 103;  // "&Print"
    static constexpr int kCloseButtonId = IDCANCEL;  // "&Close": Escape presses it too

    static constexpr int kClientWidth = 429, kClientHeight = 260;
    static constexpr int kCloseResult = 2;

    explicit TLicenseForm(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // ShowModal returns 2 when the dialog was closed.

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;
    void PrintButtonClick();

    std::vector<std::string> lines_;
    TKDWMemo licenseMemo_;
    BoldFont boldFont_;
};

// The whole of showing the agreement: hourglass while the dialog is made, then the dialog.
int ShowLicenseForm(HWND owner, const std::vector<std::string>& lines);

}  // namespace kdw

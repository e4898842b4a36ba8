// TLicenseForm: the licence agreement in a modal dialog, for reading and printing outside the
// wizard.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/forms/form_building.h"
#include "win/ui/kdw_memo.h"

namespace kdw {

class TLicenseForm {
public:
    // Control identifiers, for the dialog's own use and for tests that look at it.
    static constexpr int kGroupId = 101;        // bold group box "LICENSE AGREEMENT"
    static constexpr int kLicenseMemoId = 102;  // the agreement text, read-only
    static constexpr int kPrintButtonId = 103;  // "&Print"
    static constexpr int kCloseButtonId = IDCANCEL;  // "&Close": Escape presses it too

    static constexpr int kClientWidth = 429, kClientHeight = 260;
    static constexpr int kCloseResult = 2;

    explicit TLicenseForm(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    TLicenseForm(const TLicenseForm&) = delete;
    TLicenseForm& operator=(const TLicenseForm&) = delete;

    // Shows the dialog modally over `owner` (may be NULL); returns 2 when it was closed.
    int ShowModal(HWND owner);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void FormCreate();
    void FormShow();
    void PrintButtonClick();

    std::vector<std::string> lines_;
    HWND window_ = nullptr;
    TKDWMemo licenseMemo_;
    BoldFont boldFont_;
};

// The whole of showing the agreement: hourglass while the dialog is made, then the dialog.
int ShowLicenseForm(HWND owner, const std::vector<std::string>& lines);

}  // namespace kdw

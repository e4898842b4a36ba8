// The licence agreement dialog: a read-only memo in a bold frame, Print and Close.
#include "win/forms/license_form.h"

#include "core/export_frame.h"
#include "win/print/print_agreement.h"

namespace kdw {

namespace {

constexpr const char* kGroupCaption = "LICENSE AGREEMENT";

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

}  // namespace

void TLicenseForm::CreateControls() {
    SetWindowTextA(window_, WindowTitle().c_str());
    SetClientSize(window_, kClientWidth, kClientHeight);

    HWND group = AddChild(window_, "BUTTON", kGroupCaption, BS_GROUPBOX, 0, kGroupId, 8, 6, 413, 212);
    boldFont_.Apply(window_, group);

    // No word wrap: the agreement keeps its own line breaks, so the memo scrolls sideways too.
    HWND edit = AddChild(window_, "EDIT", "",
                         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                         WS_EX_CLIENTEDGE, kLicenseMemoId, 18, 26, 393, 182);
    licenseMemo_.Attach(edit);
    const int tabStop = 8;  // dialog units
    SendMessageA(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    licenseMemo_.SetText(JoinLines(lines_));

    AddChild(window_, "BUTTON", "&Print", BS_PUSHBUTTON | WS_TABSTOP, 0, kPrintButtonId, 258, 227, 75, 25);
    HWND close = AddChild(window_, "BUTTON", "&Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kCloseButtonId, 346, 227, 75,
                          25);
    SendMessageA(window_, DM_SETDEFID, kCloseButtonId, 0);
    SetFocus(close);
    CentreOnScreen(window_);
}

void TLicenseForm::FormShow() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

void TLicenseForm::PrintButtonClick() {
    PrintAside(window_, [&] { PrintAgreement(window_, lines_); });
}

bool TLicenseForm::Command(int id, int code) {
    if (code != BN_CLICKED) return false;
    if (id == kPrintButtonId) PrintButtonClick();
    else if (id == kCloseButtonId) Close(kCloseResult);
    else return false;
    return true;
}

int ShowLicenseForm(HWND owner, const std::vector<std::string>& lines) {
    // Making the dialog and filling a long agreement can take a moment.
    return WithHourglass([&] {
        TLicenseForm form(lines);
        return form.ShowModal(owner);
    });
}

}  // namespace kdw

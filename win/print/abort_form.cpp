// The abort dialog: document and printer in a frame, and an Abort button.
#include "win/print/abort_form.h"

#include "core/export_frame.h"
#include "report/print_abort.h"
#include "report/report_messages.h"
#include "win/ui/form_building.h"

namespace kdw {

namespace {

// The frame without a close box: only Abort ends the printout.
constexpr DWORD kAbortFormStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
// The controls in CreateControls are laid out for this size: the frame spans 7 to 193 of the 200
// units, and the button ends at 84 of 92. Change the size and the rectangles together.
constexpr int kWidth = 200, kHeight = 92;  // dialog units

// A control placed in dialog units.
HWND AddControl(HWND dialog, const char* cls, const char* text, DWORD style, DWORD exStyle, int id, RECT r) {
    MapDialogRect(dialog, &r);
    return AddChildInPixels(dialog, cls, text, style, exStyle, id, r);
}

}  // namespace

TAbortForm::TAbortForm(HWND owner, std::function<void()> abortJob)
    : TCodeBuiltDialog(kAbortFormStyle), abortJob_(std::move(abortJob)) {
    // Virtual calls made while the window is being created reach this class's overrides only
    // because the base part is already constructed here.
    CreateModeless(owner);
}

void TAbortForm::CreateControls() {
    RECT size{0, 0, kWidth, kHeight};
    // The scale comes from the dialog's own font, so the window must exist first. With left and
    // top at zero, right and bottom come back as width and height in pixels.
    MapDialogRect(window_, &size);
    SetClientSizeInPixels(window_, size.right, size.bottom);
    const DWORD readOnly = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
    // The rectangles hold left, top, right and bottom, not width and height: this frame is 186
    // units wide and 58 high.
    AddControl(window_, "BUTTON", kPrintingFrameCaption, BS_GROUPBOX, 0, kFrameId, {7, 4, 193, 62});
    AddControl(window_, "STATIC", kDocumentLabel, SS_LEFT, 0, kDocumentLabelId, {15, 20, 45, 28});
    AddControl(window_, "EDIT", "", readOnly, WS_EX_CLIENTEDGE, kDocumentId, {47, 18, 185, 30});
    AddControl(window_, "STATIC", kPrinterLabel, SS_LEFT, 0, kPrinterLabelId, {15, 40, 45, 48});
    AddControl(window_, "EDIT", "", readOnly, WS_EX_CLIENTEDGE, kPrinterNameId, {47, 38, 185, 50});
    HWND button = AddControl(window_, "BUTTON", kAbortButtonCaption, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kAbortButtonId,
                             {75, 70, 125, 84});
    SetFocus(button);
}

void TAbortForm::Show(const std::string& frameCaption, const std::string& document, const std::string& printer) {
    if (!window_) return;
    SetWindowTextA(window_, WindowTitle().c_str());
    SetFrameCaption(frameCaption);
    SetDlgItemTextA(window_, kDocumentId, document.c_str());
    SetDlgItemTextA(window_, kPrinterNameId, printer.c_str());
    CentreOnScreen(window_);
    ShowWindow(window_, SW_SHOW);
    // Painting is forced now because the printing code may not pump messages again for a while.
    UpdateWindow(window_);
    // Ends the hourglass that ShowProgress sets before it creates the form.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TAbortForm::SetFrameCaption(const std::string& caption) {
    if (window_) SetDlgItemTextA(window_, kFrameId, caption.c_str());
}

void TAbortForm::ProcessMessages() {
    MSG msg;
    // No window filter: messages for the thread's other windows are handled here too, so they keep
    // painting while the report prints.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to end: leave it for the loop that owns the thread.
            PostQuitMessage(static_cast<int>(msg.wParam));
            // Going on would fetch the reposted WM_QUIT again and loop without end.
            return;
        }
        // Gives the dialog its keyboard handling, such as Tab and Enter. The window is checked on
        // each pass, since a message handled earlier may have closed it.
        if (window_ && IsDialogMessageA(window_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void TAbortForm::AbortClick() {
    // The flag is set before the job is dropped, so whatever runs during or after abortJob_ can
    // tell an abort from a failure.
    SetAborted(true);
    if (abortJob_) abortJob_();
    Close(IDCANCEL);
}

bool TAbortForm::Command(int id, int code) {
    // Other commands are reported as not handled; Escape, for one, arrives as IDCANCEL and not as
    // 106.
    if (id != kAbortButtonId || code != BN_CLICKED) return false;
    AbortClick();
    return true;
}

}  // namespace kdw

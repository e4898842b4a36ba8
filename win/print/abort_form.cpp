// The abort dialog, built in code from an in-memory dialog template.
#include "win/print/abort_form.h"

#include <vector>

#include "core/library_version.h"
#include "report/print_abort.h"
#include "report/report_messages.h"
#include "win/ui/visual_styles.h"

namespace kdw {

namespace {

constexpr short kWidth = 200, kHeight = 92;  // dialog units

void AppendText(std::vector<WORD>& t, const wchar_t* text) {
    do t.push_back(static_cast<WORD>(*text));
    while (*text++);
}

void AppendDword(std::vector<WORD>& t, DWORD value) {
    t.push_back(LOWORD(value));
    t.push_back(HIWORD(value));
}

// A dialog without controls (they are made in WM_INITDIALOG) in the shell dialog font.
std::vector<WORD> DialogTemplate() {
    std::vector<WORD> t;
    AppendDword(t, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
    AppendDword(t, 0);  // extended style
    t.push_back(0);     // no controls
    for (short v : {short(0), short(0), kWidth, kHeight}) t.push_back(static_cast<WORD>(v));
    t.push_back(0);  // no menu
    t.push_back(0);  // the standard dialog class
    AppendText(t, L"");
    t.push_back(8);
    AppendText(t, L"MS Shell Dlg");
    return t;
}

HWND AddControl(HWND dialog, const char* cls, const char* text, DWORD style, DWORD exStyle, int id, RECT r) {
    MapDialogRect(dialog, &r);
    HWND control = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   CodeModule(), nullptr);
    SendMessageA(control, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

void CentreOnScreen(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

TAbortForm::TAbortForm(HWND owner, std::function<void()> abortJob) : abortJob_(std::move(abortJob)) {
    VisualStylesScope styles;
    const std::vector<WORD> tmpl = DialogTemplate();
    CreateDialogIndirectParamA(CodeModule(), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), owner, DialogProc,
                               reinterpret_cast<LPARAM>(this));
}

TAbortForm::~TAbortForm() {
    if (window_) DestroyWindow(window_);
}

void TAbortForm::CreateControls() {
    const DWORD readOnly = ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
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
    SetWindowTextA(window_, WizardCaption().c_str());
    SetFrameCaption(frameCaption);
    SetDlgItemTextA(window_, kDocumentId, document.c_str());
    SetDlgItemTextA(window_, kPrinterNameId, printer.c_str());
    CentreOnScreen(window_);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TAbortForm::SetFrameCaption(const std::string& caption) {
    if (window_) SetDlgItemTextA(window_, kFrameId, caption.c_str());
}

void TAbortForm::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to end: leave it for the loop that owns the thread.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (window_ && IsDialogMessageA(window_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void TAbortForm::AbortClick() {
    SetAborted(true);
    if (abortJob_) abortJob_();
    DestroyWindow(window_);
}

INT_PTR CALLBACK TAbortForm::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<TAbortForm*>(GetWindowLongPtrA(window, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            form = reinterpret_cast<TAbortForm*>(lParam);
            SetWindowLongPtrA(window, DWLP_USER, lParam);
            form->window_ = window;
            form->CreateControls();
            return FALSE;  // the focus is on the Abort button already
        case WM_COMMAND:
            if (form && LOWORD(wParam) == kAbortButtonId && HIWORD(wParam) == BN_CLICKED) {
                form->AbortClick();
                return TRUE;
            }
            return FALSE;
        case WM_NCDESTROY:
            if (form) form->window_ = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace kdw

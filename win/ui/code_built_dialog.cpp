// The dialog procedure shared by the code-built dialogs: it binds the window to its form object
// and turns the messages into the form's virtual calls.
#include "win/ui/code_built_dialog.h"

#include <exception>
#include <vector>

#include "common/kdw_error.h"
#include "win/module/code_module.h"
#include "win/ui/form_building.h"
#include "win/ui/message_box.h"
#include "win/ui/visual_styles.h"
#include "win/ui/window_dpi.h"

namespace kdw {


TCodeBuiltDialog::~TCodeBuiltDialog() {
    if (window_ && !modal_) DestroyWindow(window_);
}

int TCodeBuiltDialog::ShowModal(HWND opener) {
    if (keepWindow_) return ShowModalKeepingWindow(opener);
    opener_ = opener;
    modal_ = true;
    VisualStylesScope styles;
    const std::vector<WORD> tmpl = EmptyDialogTemplate(style_);
    return static_cast<int>(DialogBoxIndirectParamA(CodeModule(), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()),
                                                    opener, DialogProc, reinterpret_cast<LPARAM>(this)));
}

bool TCodeBuiltDialog::CreateModeless(HWND owner) {
    opener_ = owner;
    modal_ = false;
    VisualStylesScope styles;
    const std::vector<WORD> tmpl = EmptyDialogTemplate(style_);
    return CreateDialogIndirectParamA(CodeModule(), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), owner, DialogProc,
                                      reinterpret_cast<LPARAM>(this)) != nullptr;
}

// The dialog manager's modal loop destroys its window on the way out; this one leaves it to the
// destructor. The opener is disabled meanwhile as in any modal run.
int TCodeBuiltDialog::ShowModalKeepingWindow(HWND opener) {
    if (!CreateModeless(opener)) return -1;
    const bool disabled = opener && IsWindowEnabled(opener);
    if (disabled) EnableWindow(opener, FALSE);
    keptResult_ = -1;
    keptLoopRunning_ = true;
    ShowWindow(window_, SW_SHOW);
    MSG msg;
    while (keptLoopRunning_ && window_) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // The host program is quitting: its own loop must still see the quit.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessageA(window_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    keptLoopRunning_ = false;
    if (disabled) EnableWindow(opener, TRUE);
    if (window_) {
        ShowWindow(window_, SW_HIDE);
        if (opener) SetActiveWindow(opener);
    }
    return keptResult_;
}

void TCodeBuiltDialog::Close(int result) {
    if (!window_) return;
    if (keptLoopRunning_) {
        keptResult_ = result;
        keptLoopRunning_ = false;
    } else if (modal_) EndDialog(window_, result);
    else DestroyWindow(window_);
}

INT_PTR CALLBACK TCodeBuiltDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        reinterpret_cast<TCodeBuiltDialog*>(lParam)->window_ = window;
    }
    // Messages before WM_INITDIALOG have no form yet.
    auto* form = reinterpret_cast<TCodeBuiltDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (!form) return FALSE;
    try {
        return form->Dispatch(message, wParam, lParam);
    } catch (const std::exception& e) {
        // A failure inside a handler is reported where it happened; the dialog stays usable.
        WarningBox(window, e.what());
    } catch (...) {
        WarningBox(window, kUnexpectedFailureMessage);
    }
    return TRUE;
}

INT_PTR TCodeBuiltDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            scale_.Start(window_);
            CreateControls();
            return FALSE;  // the form has set the focus
        case WM_SHOWWINDOW:
            if (wParam) FormShow();
            return FALSE;
        case WM_COMMAND:
            return Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_DESTROY:
            Destroy();
            return FALSE;
        case kDpiChangedMessage:
            // A per-monitor aware host moved the dialog to a monitor of another scale.
            scale_.Change(window_, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_NCDESTROY:
            scale_.Stop(window_);
            SetWindowLongPtrA(window_, DWLP_USER, 0);
            window_ = nullptr;
            return FALSE;
        default: {
            INT_PTR result = FALSE;
            return Message(message, wParam, lParam, result) ? result : FALSE;
        }
    }
}

}  // namespace kdw

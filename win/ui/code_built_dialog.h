// TCodeBuiltDialog: the life of a dialog whose controls are made in code, modal or modeless.
// A form derives from it, makes its controls in CreateControls and answers its commands.
#pragma once

#include <windows.h>

#include "win/ui/dialog_scale.h"

namespace kdw {

class TCodeBuiltDialog {
public:
    // The frame of a modal dialog: caption, system menu (close box), dialog font.
    static constexpr DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

    explicit TCodeBuiltDialog(DWORD style = kModalStyle) : style_(style) {}
    // Destroys a modeless window that is still open.
    virtual ~TCodeBuiltDialog();
    TCodeBuiltDialog(const TCodeBuiltDialog&) = delete;
    TCodeBuiltDialog& operator=(const TCodeBuiltDialog&) = delete;

    // Runs the dialog modally over `opener` (may be NULL), with visual styles; returns the result
    // given to Close, or -1 when the window could not be made.
    int ShowModal(HWND opener = nullptr);
    // Makes the dialog without showing it or waiting; Close destroys it. False when it could not
    // be made.
    bool CreateModeless(HWND owner);
    // Makes the next ShowModal leave its window, hidden, until this object goes: what follows the
    // dialog (the boxes of its outcome) is shown while the window still exists as it ended.
    void KeepWindowAfterClose() { keepWindow_ = true; }

    HWND Handle() const { return window_; }
    // The window exists: not yet closed (a modeless dialog may be closed by its own button).
    bool Open() const { return window_ != nullptr; }

protected:
    // WM_INITDIALOG: the window exists without controls; make them, size the window and set the
    // focus (the dialog manager does not move it afterwards).
    virtual void CreateControls() = 0;
    // Each time the dialog is about to become visible.
    virtual void FormShow() {}
    // A control's WM_COMMAND (id, notification code); true when handled.
    virtual bool Command(int /*id*/, int /*code*/) { return false; }
    // Any other message: timers, messages the form posts to itself (WM_USER+n), colours. True
    // when handled, with `result` as the dialog procedure's return value.
    virtual bool Message(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR& /*result*/) { return false; }
    // WM_DESTROY: the controls still exist, for what the form keeps of them.
    virtual void Destroy() {}

    // Ends a modal run with `result`, or destroys a modeless dialog.
    void Close(int result);
    // The window the dialog was shown over (NULL for none).
    HWND Opener() const { return opener_; }

    HWND window_ = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    // ShowModal's own modal loop for a window that outlives it.
    int ShowModalKeepingWindow(HWND opener);

    DialogScale scale_;
    DWORD style_;
    HWND opener_ = nullptr;
    bool modal_ = false;
    bool keepWindow_ = false;
    bool keptLoopRunning_ = false;
    int keptResult_ = -1;
};

}  // namespace kdw

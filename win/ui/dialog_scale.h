// DialogScale: keeps a code-built dialog at the DPI of the monitor it is shown on: its font as it
// starts, and every child, font and the window itself when the DPI changes (WM_DPICHANGED).
#pragma once

#include <windows.h>

#include <vector>

namespace kdw {

// The dialog's own font as the library's code places it: the one kept for the dialog's current
// DPI, else the one the dialog manager made.
HFONT DialogFont(HWND dialog);

class DialogScale {
public:
    DialogScale() = default;
    // Frees the fonts it made (the dialog and its children are gone by then).
    ~DialogScale();
    DialogScale(const DialogScale&) = delete;
    DialogScale& operator=(const DialogScale&) = delete;

    // WM_INITDIALOG, before the controls are made: the layout's DPI is the window's, and the
    // dialog font is made for it where the dialog manager made it for another.
    void Start(HWND dialog);
    // WM_DPICHANGED: every child moved edge by edge and given its font at `dpi`, the window put
    // at `suggested` (screen pixels, may be NULL) with its client area scaled; each child is
    // then told with WM_DPICHANGED_AFTERPARENT, for what it measured with its font.
    void Change(HWND dialog, int dpi, const RECT* suggested);
    // WM_NCDESTROY.
    void Stop(HWND dialog);

private:
    // `font` (made at `fromDpi`) at `toDpi`: one copy per font, kept until the dialog goes.
    HFONT ScaledFont(HFONT font, int fromDpi, int toDpi);

    int dpi_ = 0;
    std::vector<HFONT> made_;
    std::vector<std::pair<HFONT, HFONT>> scaledThisChange_;
};

}  // namespace kdw

// Following a dialog's DPI: the font it starts with and the rescaling on WM_DPICHANGED.
#include "win/ui/dialog_scale.h"

#include "win/ui/window_dpi.h"

namespace kdw {

namespace {

constexpr const char* kDialogFontProperty = "Kdw32.DialogFont";
// The dialog template's font size (EmptyDialogTemplate).
constexpr int kDialogFontPoints = 8;

int FontHeightAt(int dpi) { return -MulDiv(kDialogFontPoints, dpi, 72); }

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)); }

// A child's rectangle in the dialog's client pixels; a drop-down list's with its list dropped,
// which its window rectangle leaves out and its size sets.
RECT ChildRect(HWND dialog, HWND child) {
    RECT r{};
    char cls[16] = {0};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "ComboBox") == 0) SendMessageA(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    if (r.right <= r.left) GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

HFONT DialogFont(HWND dialog) {
    if (HANDLE kept = GetPropA(dialog, kDialogFontProperty)) return static_cast<HFONT>(kept);
    return FontOf(dialog);
}

DialogScale::~DialogScale() {
    for (HFONT font : made_) DeleteObject(font);
}

HFONT DialogScale::ScaledFont(HFONT font, int fromDpi, int toDpi) {
    if (!font) return nullptr;
    for (const auto& [from, to] : scaledThisChange_)
        if (from == font) return to;
    LOGFONTA face{};
    if (!GetObjectA(font, sizeof face, &face)) return font;
    // The template's size is made anew at the new DPI (as the dialog manager rounds it), any
    // other size scaled: 8 points are 11 pixels at 96 DPI and 16, not 16.5 rounded up, at 144.
    face.lfHeight = face.lfHeight == FontHeightAt(fromDpi) ? FontHeightAt(toDpi) : MulDiv(face.lfHeight, toDpi, fromDpi);
    face.lfWidth = MulDiv(face.lfWidth, toDpi, fromDpi);
    HFONT scaled = CreateFontIndirectA(&face);
    if (!scaled) return font;
    made_.push_back(scaled);
    scaledThisChange_.emplace_back(font, scaled);
    return scaled;
}

void DialogScale::Start(HWND dialog) {
    dpi_ = WindowDpi(dialog);
    SetLayoutDpi(dialog, dpi_);
    HFONT font = FontOf(dialog);
    LOGFONTA face{};
    if (!font || !GetObjectA(font, sizeof face, &face) || face.lfHeight == FontHeightAt(dpi_)) return;
    // The dialog manager made the font for the system DPI, and the window is on a monitor of
    // another: the template's point size at the window's DPI.
    face.lfHeight = FontHeightAt(dpi_);
    face.lfWidth = 0;
    if (HFONT own = CreateFontIndirectA(&face)) {
        made_.push_back(own);
        SetPropA(dialog, kDialogFontProperty, own);
    }
}

void DialogScale::Change(HWND dialog, int dpi, const RECT* suggested) {
    dpi = SaneDpi(dpi);
    if (!dpi || dpi == dpi_) return;
    const int from = dpi_;
    scaledThisChange_.clear();
    HFONT dialogFont = ScaledFont(DialogFont(dialog), from, dpi);
    SetPropA(dialog, kDialogFontProperty, dialogFont);
    dpi_ = dpi;
    SetLayoutDpi(dialog, dpi);

    RECT client{};
    GetClientRect(dialog, &client);
    SendMessageA(dialog, WM_SETREDRAW, FALSE, 0);
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        const RECT r = RescaleRect(ChildRect(dialog, child), from, dpi);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(ScaledFont(FontOf(child), from, dpi)), FALSE);
        SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (suggested)
        SetWindowPos(dialog, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The client area scales exactly as the children did, whatever the frame became.
    const RECT scaledClient = RescaleRect(client, from, dpi);
    RECT frame = scaledClient;
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child : children) SendMessageA(child, kDpiChangedAfterParentMessage, 0, 0);
    SendMessageA(dialog, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(dialog, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void DialogScale::Stop(HWND dialog) {
    RemovePropA(dialog, kDialogFontProperty);
    ForgetLayoutDpi(dialog);
}

}  // namespace kdw

// Building dialogs in code: the template, child controls, sizing, centring and the bold font.
#include "win/ui/form_building.h"

#include <exception>
#include <string>

#include "common/kdw_error.h"
#include "win/module/code_module.h"
#include "win/ui/dialog_scale.h"
#include "win/ui/message_box.h"
#include "win/ui/window_dpi.h"

namespace kdw {

namespace {

void AppendText(std::vector<WORD>& t, const wchar_t* text) {
    do t.push_back(static_cast<WORD>(*text));
    while (*text++);
}

void AppendDword(std::vector<WORD>& t, DWORD value) {
    t.push_back(LOWORD(value));
    t.push_back(HIWORD(value));
}

}  // namespace

std::vector<WORD> EmptyDialogTemplate(DWORD style) {
    std::vector<WORD> t;
    AppendDword(t, style);
    AppendDword(t, 0);  // extended style
    t.push_back(0);     // no controls
    // Position and size are replaced in pixels during WM_INITDIALOG.
    for (short v : {short(0), short(0), short(100), short(100)}) t.push_back(static_cast<WORD>(v));
    t.push_back(0);  // no menu
    t.push_back(0);  // the standard dialog class
    AppendText(t, L"");
    t.push_back(8);
    AppendText(t, L"MS Shell Dlg");
    return t;
}

int WithHourglass(const std::function<int()>& show) {
    // The cursor comes back however the dialog ends, also when it could not be shown.
    struct Restore {
        HCURSOR previous;
        ~Restore() { SetCursor(previous ? previous : LoadCursor(nullptr, IDC_ARROW)); }
    } restore{SetCursor(LoadCursor(nullptr, IDC_WAIT))};
    return show();
}

HWND AddChild(HWND dialog, const char* cls, const char* text, DWORD style, DWORD exStyle, int id, int x, int y,
              int width, int height) {
    return AddChildInPixels(dialog, cls, text, style, exStyle, id, LayoutToPixels(x, y, width, height, LayoutDpi(dialog)));
}

HWND AddChildInPixels(HWND dialog, const char* cls, const char* text, DWORD style, DWORD exStyle, int id,
                      const RECT& pixels) {
    HWND control = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, pixels.left, pixels.top,
                                   pixels.right - pixels.left, pixels.bottom - pixels.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), CodeModule(), nullptr);
    if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont(dialog)), FALSE);
    return control;
}

void PlaceChild(HWND control, int x, int y, int width, int height) {
    const RECT r = LayoutToPixels(x, y, width, height, LayoutDpi(control));
    SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SizeChild(HWND control, int width, int height) {
    const RECT r = LayoutToPixels(0, 0, width, height, LayoutDpi(control));
    SetWindowPos(control, nullptr, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Scaled(HWND window, int layoutPixels) { return ScaleLength(layoutPixels, kLayoutDpi, LayoutDpi(window)); }

SIZE MeasureText(HWND dialog, const std::string& text, int wrapWidth) {
    const int dpi = LayoutDpi(dialog);
    HDC dc = GetDC(dialog);
    HGDIOBJ old = SelectObject(dc, DialogFont(dialog));
    RECT r{0, 0, wrapWidth > 0 ? ScaleLength(wrapWidth, kLayoutDpi, dpi) : 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    // Up, so that what was measured to fit still fits once placed again at the dialog's DPI.
    const auto toLayout = [dpi](int pixels) { return (pixels * kLayoutDpi + dpi - 1) / dpi; };
    return SIZE{toLayout(r.right - r.left), toLayout(r.bottom - r.top)};
}

void SetClientSize(HWND window, int width, int height) {
    const RECT r = LayoutToPixels(0, 0, width, height, LayoutDpi(window));
    SetClientSizeInPixels(window, r.right, r.bottom);
}

void SetClientSizeInPixels(HWND window, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOnScreen(HWND window) { CentreOver(window, nullptr); }

void CentreOver(HWND window, HWND opener) {
    RECT own, area;
    GetWindowRect(window, &own);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(opener ? opener : window, MONITOR_DEFAULTTOPRIMARY), &info);
    if (opener && IsWindowVisible(opener) && GetWindowRect(opener, &area)) {
        // over the opener
    } else {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const int w = own.right - own.left, h = own.bottom - own.top;
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    // A dialog over an opener near the screen's edge must still be wholly visible.
    if (opener) {
        if (x + w > info.rcWork.right) x = info.rcWork.right - w;
        if (y + h > info.rcWork.bottom) y = info.rcWork.bottom - h;
        if (x < info.rcWork.left) x = info.rcWork.left;
        if (y < info.rcWork.top) y = info.rcWork.top;
    }
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PrintAside(HWND dialog, const std::function<void()>& print) {
    ShowWindow(dialog, SW_HIDE);
    std::string failure;
    try {
        print();
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = kUnexpectedFailureMessage;
    }
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    if (!failure.empty()) WarningBox(dialog, failure);
}

BoldFont::~BoldFont() {
    if (font_) DeleteObject(font_);
    for (HFONT font : earlier_) DeleteObject(font);
}

// uxtheme is looked up, not imported: without it there is no theme to turn off.
void DrawClassic(HWND control) {
    HMODULE uxtheme = GetModuleHandleA("uxtheme.dll");
    if (!uxtheme) return;
    using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    auto setTheme =
        reinterpret_cast<SetWindowThemeFn>(reinterpret_cast<void*>(GetProcAddress(uxtheme, "SetWindowTheme")));
    if (setTheme) setTheme(control, L"", L"");
}

bool ColourFrameCaption(HWND dialog, int frameId, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    // Read-only edits ask too; only the frame's caption is coloured.
    if (message != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, frameId)) return false;
    SetTextColor(reinterpret_cast<HDC>(wParam), kFrameCaptionColour);
    SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
    result = reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    return true;
}

void BoldFont::Apply(HWND dialog, HWND control) {
    HFONT base = DialogFont(dialog);
    if (!base) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The dialog font changes with the dialog's DPI: controls made afterwards get the bold of the
    // new one, while those made before keep theirs (the DPI change gave them a scaled copy).
    if (!font_ || base != base_) {
        LOGFONTA face{};
        if (!GetObjectA(base, sizeof face, &face)) return;
        face.lfWeight = FW_BOLD;
        if (font_) earlier_.push_back(font_);
        font_ = CreateFontIndirectA(&face);
        base_ = base;
    }
    if (font_ && control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

}  // namespace kdw

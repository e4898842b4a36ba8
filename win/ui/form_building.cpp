// Building dialogs in code: the template, child controls, sizing, centring and the bold font.
#include "win/ui/form_building.h"

#include <exception>
#include <string>

#include "common/kdw_error.h"
#include "win/module/code_module.h"
#include "win/ui/message_box.h"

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
    HWND control = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), CodeModule(), nullptr);
    if (control) SendMessageA(control, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

void SetClientSize(HWND window, int width, int height) {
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
    if (!font_) {
        LOGFONTA face{};
        HFONT base = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        if (!base) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        if (!GetObjectA(base, sizeof face, &face)) return;
        face.lfWeight = FW_BOLD;
        font_ = CreateFontIndirectA(&face);
    }
    if (font_ && control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

}  // namespace kdw

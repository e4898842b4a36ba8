// The scroll-reporting memo: checks the scroll state after every message that can move it.
#include "win/ui/kdw_memo.h"

#include <commctrl.h>

#include "win/ui/visual_styles.h"
#include "win/ui/window_text.h"

namespace kdw {

TKDWMemo::~TKDWMemo() {
    if (hwnd_ && created_)
        DestroyWindow(hwnd_);  // its WM_NCDESTROY removes the subclass
    else
        Detach();
}

bool TKDWMemo::Create(HWND parent, int id, int x, int y, int width, int height) {
    if (hwnd_) return false;
    VisualStylesScope styles;
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                    ES_AUTOVSCROLL,
                                x, y, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                CodeModule(), nullptr);
    if (!edit) return false;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)))
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!Attach(edit)) {
        DestroyWindow(edit);
        return false;
    }
    created_ = true;
    return true;
}

bool TKDWMemo::Attach(HWND edit) {
    if (hwnd_ || !IsWindow(edit)) return false;
    if (!SetWindowSubclass(edit, MemoProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)))
        return false;
    hwnd_ = edit;
    created_ = false;
    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    return true;
}

void TKDWMemo::Detach() {
    if (!hwnd_) return;
    RemoveWindowSubclass(hwnd_, MemoProc, reinterpret_cast<UINT_PTR>(this));
    hwnd_ = nullptr;
    created_ = false;
}

std::string TKDWMemo::Text() const { return WindowTextOf(hwnd_); }

void TKDWMemo::SetText(std::string_view text) {
    if (hwnd_) SetWindowTextA(hwnd_, std::string(text).c_str());
}

int TKDWMemo::VisibleLines() const {
    RECT format{};
    SendMessageA(hwnd_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    HDC dc = GetDC(hwnd_);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return metrics.tmHeight > 0 ? (format.bottom - format.top) / metrics.tmHeight : 0;
}

VerticalScroll TKDWMemo::ScrollState() const {
    if (!hwnd_) return {};
    if (GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_VSCROLL) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
        if (GetScrollInfo(hwnd_, SB_VERT, &info)) return {info.nPos, info.nMax, static_cast<int>(info.nPage)};
    }
    return ScrollFromLines(static_cast<int>(SendMessageA(hwnd_, EM_GETFIRSTVISIBLELINE, 0, 0)),
                           static_cast<int>(SendMessageA(hwnd_, EM_GETLINECOUNT, 0, 0)), VisibleLines());
}

void TKDWMemo::Scrolled() {
    if (OnScroll) OnScroll(*this);
    if (hwnd_ && OnMaxScroll && LastLinesInView(ScrollState())) OnMaxScroll(*this);
}

LRESULT CALLBACK TKDWMemo::MemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TKDWMemo*>(ref);
    switch (msg) {
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
        case WM_KEYDOWN: {
            const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
            self->Scrolled();
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, MemoProc, id);
            self->hwnd_ = nullptr;
            self->created_ = false;
            break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace kdw

// The scroll-reporting memo: checks the scroll state after every message that can move it.
#include "win/ui/kdw_memo.h"

#include <commctrl.h>

#include "win/ui/window_text.h"

namespace kdw {

// Wraps a multi-line edit control and tells its owner when it may have scrolled and when its end
// is in view. ControlMessage lets the edit control act first, then Scrolled raises OnScroll and
// tests ScrollState before raising OnMaxScroll. ScrollState reads the scroll bar or else works
// from line numbers, with VisibleLines as the page size.
bool TKDWMemo::Create(HWND parent, int id, int x, int y, int width, int height) {
    return CreateControl(parent, "EDIT", "", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                         WS_EX_CLIENTEDGE, id, RECT{x, y, x + width, y + height});
}

void TKDWMemo::Attached() { SendMessageA(Handle(), EM_SETREADONLY, TRUE, 0); }

std::string TKDWMemo::Text() const { return WindowTextOf(Handle()); }

void TKDWMemo::SetText(std::string_view text) {
    if (Handle()) SetWindowTextA(Handle(), std::string(text).c_str());
}

int TKDWMemo::VisibleLines() const {
    RECT format{};
    SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    HDC dc = GetDC(Handle());
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0));
    // A null font means the control uses the system font, which the DC has by default, so nothing
    // is selected or restored.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (old) SelectObject(dc, old);
    ReleaseDC(Handle(), dc);
    return metrics.tmHeight > 0 ? (format.bottom - format.top) / metrics.tmHeight : 0;
}

VerticalScroll TKDWMemo::ScrollState() const {
    if (!Handle()) return {};
    // Without the scroll bar style, or when GetScrollInfo fails, the line numbers below supply the
    // state.
    if (GetWindowLongPtrA(Handle(), GWL_STYLE) & WS_VSCROLL) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
        if (GetScrollInfo(Handle(), SB_VERT, &info)) return {info.nPos, info.nMax, static_cast<int>(info.nPage)};
    }
    return ScrollFromLines(static_cast<int>(SendMessageA(Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)),
                           static_cast<int>(SendMessageA(Handle(), EM_GETLINECOUNT, 0, 0)), VisibleLines());
}

void TKDWMemo::Scrolled() {
    if (OnScroll) OnScroll(*this);
    // An OnScroll handler can detach or destroy the control, so the handle is tested again before
    // its state is read.
    if (Handle() && OnMaxScroll && LastLinesInView(ScrollState())) OnMaxScroll(*this);
}

bool TKDWMemo::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_VSCROLL && message != WM_MOUSEWHEEL && message != WM_KEYDOWN) return false;
    // The default handling runs first so that Scrolled sees the position after the move. Returning
    // true afterwards keeps the message from being processed twice.
    result = DefaultProc(message, wParam, lParam);
    Scrolled();
    return true;
}

}  // namespace kdw

// The menu button: catches the button's click at its parent and drops the menu instead.
#include "win/ui/kdg_menu_button.h"

#include <commctrl.h>

#include <string>

#include "win/ui/visual_styles.h"

namespace kdw {

TKDGMenuButton::~TKDGMenuButton() {
    if (hwnd_ && created_)
        DestroyWindow(hwnd_);  // its WM_NCDESTROY removes the subclasses
    else
        Detach();
}

bool TKDGMenuButton::Create(HWND parent, int id, std::string_view caption, int x, int y, int width, int height) {
    if (hwnd_) return false;
    VisualStylesScope styles;
    HWND button = CreateWindowExA(0, "BUTTON", std::string(caption).c_str(),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, y, width, height, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), CodeModule(), nullptr);
    if (!button) return false;
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)))
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!Attach(button)) {
        DestroyWindow(button);
        return false;
    }
    created_ = true;
    return true;
}

bool TKDGMenuButton::Attach(HWND button) {
    if (hwnd_ || !IsWindow(button)) return false;
    HWND parent = GetParent(button);
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
    const DWORD_PTR ref = reinterpret_cast<DWORD_PTR>(this);
    if (!parent || !SetWindowSubclass(button, ButtonProc, id, ref)) return false;
    if (!SetWindowSubclass(parent, ParentProc, id, ref)) {
        RemoveWindowSubclass(button, ButtonProc, id);
        return false;
    }
    hwnd_ = button;
    parent_ = parent;
    created_ = false;
    return true;
}

void TKDGMenuButton::Detach() {
    if (hwnd_) Unhook();
}

void TKDGMenuButton::Unhook() {
    const UINT_PTR id = reinterpret_cast<UINT_PTR>(this);
    RemoveWindowSubclass(hwnd_, ButtonProc, id);
    if (parent_) RemoveWindowSubclass(parent_, ParentProc, id);
    hwnd_ = nullptr;
    parent_ = nullptr;
    created_ = false;
}

void TKDGMenuButton::Click() {
    if (!menu_ || !hwnd_) return;
    bool allow = true;
    if (OnPopup) OnPopup(*this, allow);
    if (!allow) return;
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, rect.left, rect.top + (rect.bottom - rect.top), 0,
                   parent_, nullptr);
}

LRESULT CALLBACK TKDGMenuButton::ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    if (msg == WM_NCDESTROY) reinterpret_cast<TKDGMenuButton*>(ref)->Unhook();
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Every way of clicking a push button ends in one BN_CLICKED notification to its parent: the
// button's own mouse and Space handling, BM_CLICK from the dialog manager for the access key, and
// Enter on a default button, which the dialog manager reports to the parent without the button
// seeing a message at all. So the click is caught here, in a comctl32 subclass of the parent,
// and swallowed: the drop routine runs and no command goes on. (The button's own subclass only
// notices its destruction.)
LRESULT CALLBACK TKDGMenuButton::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref) {
    auto* self = reinterpret_cast<TKDGMenuButton*>(ref);
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && self->hwnd_ && reinterpret_cast<HWND>(lParam) == self->hwnd_) {
        self->Click();
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, ParentProc, id);
        self->parent_ = nullptr;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace kdw

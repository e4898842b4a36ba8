// The custom controls' common life: comctl32 subclasses of the control and of its parent, keyed
// by the object, so that several controls may share one parent.
#include "win/ui/subclassed_control.h"

#include <commctrl.h>

#include "win/module/code_module.h"
#include "win/ui/dialog_scale.h"
#include "win/ui/visual_styles.h"
#include "win/ui/window_dpi.h"

namespace kdw {

// Binds an object to a window through comctl32 subclasses whose id and reference data are the
// object's address. ControlProc and ParentProc turn that address back into the object and offer
// messages to ControlMessage and ParentMessage; what these decline goes on to DefSubclassProc.
// CreateControl makes a window and passes it to Attach, so made and taken-over controls share one
// setup. Unhook undoes it, called by Detach or when the control receives WM_NCDESTROY.
TSubclassedControl::~TSubclassedControl() { Release(); }

// When the base destructor calls this, derived overrides no longer apply, so messages during
// destruction meet the base ControlMessage. A second call finds no handle and does nothing.
void TSubclassedControl::Release() {
    if (hwnd_ && created_) DestroyWindow(hwnd_);  // its WM_NCDESTROY removes the subclasses
    else Detach();
}

bool TSubclassedControl::CreateControl(HWND parent, const char* cls, const char* text, DWORD style, DWORD exStyle,
                                       int id, const RECT& bounds) {
    if (hwnd_ || !IsWindow(parent)) return false;
    VisualStylesScope styles;
    // The bounds are layout pixels, placed at the parent's DPI.
    const RECT r = LayoutToPixels(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                  LayoutDpi(parent));
    HWND control = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), CodeModule(), nullptr);
    if (!control) return false;
    if (HFONT font = DialogFont(parent))
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!Attach(control)) {
        DestroyWindow(control);
        return false;
    }
    // Set after Attach, which clears the flag; otherwise Release would give the window back
    // instead of destroying it.
    created_ = true;
    return true;
}

bool TSubclassedControl::Attach(HWND control) {
    if (hwnd_ || !IsWindow(control)) return false;
    HWND parent = parentHook_ == ParentHook::None ? nullptr : GetParent(control);
    if (parentHook_ == ParentHook::Required && !parent) return false;
    const UINT_PTR key = reinterpret_cast<UINT_PTR>(this);
    if (!SetWindowSubclass(control, ControlProc, key, key)) return false;
    if (parent && !SetWindowSubclass(parent, ParentProc, key, key)) {
        // Both subclasses or neither: one left on the control would keep pointing at an object
        // that holds no handle to remove it with.
        RemoveWindowSubclass(control, ControlProc, key);
        return false;
    }
    hwnd_ = control;
    parent_ = parent;
    created_ = false;
    // The handles are stored first because an override may already send messages through Handle(),
    // as TKDWMemo does.
    Attached();
    return true;
}

void TSubclassedControl::Detach() {
    if (hwnd_) Unhook();
}

void TSubclassedControl::Unhook() {
    const UINT_PTR key = reinterpret_cast<UINT_PTR>(this);
    if (hwnd_) RemoveWindowSubclass(hwnd_, ControlProc, key);
    // Several controls can subclass the same parent; the key removes just this object's entry.
    if (parent_) RemoveWindowSubclass(parent_, ParentProc, key);
    hwnd_ = nullptr;
    parent_ = nullptr;
    created_ = false;
}

LRESULT TSubclassedControl::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) const {
    return DefSubclassProc(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK TSubclassedControl::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                 DWORD_PTR ref) {
    auto* self = reinterpret_cast<TSubclassedControl*>(ref);
    if (msg == WM_NCDESTROY) {
        // Unhook clears hwnd_, so the message is passed on with the `hwnd` parameter; DefaultProc
        // would have no window by then.
        self->Unhook();
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->ControlMessage(msg, wParam, lParam, result)) return result;
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TSubclassedControl::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                                DWORD_PTR ref) {
    auto* self = reinterpret_cast<TSubclassedControl*>(ref);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, ParentProc, id);
        // Cleared so that a later Unhook does not address a destroyed window.
        self->parent_ = nullptr;
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->hwnd_ && self->ParentMessage(msg, wParam, lParam, result)) return result;
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace kdw

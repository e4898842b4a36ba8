// TSubclassedControl: the life every custom control of the wizard shares. A standard control is
// made or taken over, subclassed (and its parent too, for the notifications the control sends
// there), bound to its object through the subclass, and let go when either window goes or the
// object is destroyed.
#pragma once

#include <windows.h>

namespace kdw {

class TSubclassedControl {
public:
    // Whether the parent's messages are watched too: never, when the control has a parent, or
    // always (a control without a parent cannot be taken over).
    enum class ParentHook { None, IfAny, Required };

    explicit TSubclassedControl(ParentHook parentHook) : parentHook_(parentHook) {}
    // Destroys a control this object made; gives back one it took over.
    virtual ~TSubclassedControl();
    TSubclassedControl(const TSubclassedControl&) = delete;
    TSubclassedControl& operator=(const TSubclassedControl&) = delete;

    // Takes over an existing control, such as a dialog's. False when it cannot be subclassed or
    // this object has a control already.
    bool Attach(HWND control);
    // Removes the subclasses; the window stays as the plain control.
    void Detach();
    HWND Handle() const { return hwnd_; }

protected:
    // Makes a visible child of `parent` (client pixels, the parent's font, visual styles) and
    // takes it over; it is destroyed with this object.
    bool CreateControl(HWND parent, const char* cls, const char* text, DWORD style, DWORD exStyle, int id,
                       const RECT& bounds);
    // Destroys or gives back the control now (for a destructor that must do so before its own
    // resources go).
    void Release();

    // Called once the control is taken over.
    virtual void Attached() {}
    // A message to the control: true when handled, with the answer in `result`. The control's
    // own handling is DefaultProc.
    virtual bool ControlMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
        return false;
    }
    // A message to the parent: true when this control took it (the parent never sees it).
    virtual bool ParentMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) {
        return false;
    }

    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) const;
    HWND Parent() const { return parent_; }

private:
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref);
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref);
    void Unhook();

    ParentHook parentHook_;
    HWND hwnd_ = nullptr;
    HWND parent_ = nullptr;
    bool created_ = false;
};

}  // namespace kdw

// TKDGMenuButton: a push button (a subclassed standard BUTTON) that drops a pop-up menu.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

namespace kdw {

// Drops its menu at its lower-left corner instead of firing a command: the wizard's "&Options".
class TKDGMenuButton {
public:
    // Called before the menu drops; setting `allow` to false keeps it up.
    using PopupEvent = std::function<void(TKDGMenuButton& sender, bool& allow)>;

    TKDGMenuButton() = default;
    // Gives an attached button back; destroys a button this object created.
    ~TKDGMenuButton();
    TKDGMenuButton(const TKDGMenuButton&) = delete;
    TKDGMenuButton& operator=(const TKDGMenuButton&) = delete;

    // Creates the button as a child of `parent` (the caption may hold an access key, "&Options").
    bool Create(HWND parent, int id, std::string_view caption, int x, int y, int width, int height);
    // Takes over an existing push button, such as a dialog's control.
    bool Attach(HWND button);
    void Detach();
    HWND Handle() const { return hwnd_; }

    // The menu to drop; none by default. It stays the caller's to destroy. Its commands reach
    // the button's parent as WM_COMMAND, as from any menu.
    HMENU PopupMenu() const { return menu_; }
    void SetPopupMenu(HMENU menu) { menu_ = menu; }

    PopupEvent OnPopup;

    // The drop routine every click runs: nothing without a menu; otherwise ask OnPopup (yes
    // without a handler) and drop the menu below the button.
    void Click();

private:
    static LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref);
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref);
    void Unhook();

    HWND hwnd_ = nullptr;
    HWND parent_ = nullptr;
    HMENU menu_ = nullptr;
    bool created_ = false;
};

}  // namespace kdw

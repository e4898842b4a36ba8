// TKDGMenuButton: a push button (a subclassed standard BUTTON) that drops a pop-up menu.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "win/ui/subclassed_control.h"

namespace kdw {

// Drops its menu at its lower-left corner instead of firing a command: the wizard's "&Options".
class TKDGMenuButton : public TSubclassedControl {
public:
    // Called before the menu drops; setting `allow` to false keeps it up.
    using PopupEvent = std::function<void(TKDGMenuButton& sender, bool& allow)>;

    TKDGMenuButton() : TSubclassedControl(ParentHook::Required) {}

    // Creates the button as a child of `parent` (the caption may hold an access key, "&Options").
    // Attach takes over an existing push button, such as a dialog's control.
    bool Create(HWND parent, int id, std::string_view caption, int x, int y, int width, int height);

    // The menu to drop; none by default. It stays the caller's to destroy. Its commands reach
    // the button's parent as WM_COMMAND, as from any menu.
    HMENU PopupMenu() const { return menu_; }
    void SetPopupMenu(HMENU menu) { menu_ = menu; }

    PopupEvent OnPopup;

    // The drop routine every click runs: nothing without a menu; otherwise ask OnPopup (yes
    // without a handler) and drop the menu below the button.
    void Click();

private:
    bool ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    HMENU menu_ = nullptr;
};

}  // namespace kdw

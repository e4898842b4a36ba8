// The menu button: catches the button's click at its parent and drops the menu instead.
#include "win/ui/kdg_menu_button.h"

#include <string>

namespace kdw {

bool TKDGMenuButton::Create(HWND parent, int id, std::string_view caption, int x, int y, int width, int height) {
    return CreateControl(parent, "BUTTON", std::string(caption).c_str(), WS_TABSTOP | BS_PUSHBUTTON, 0, id,
                         RECT{x, y, x + width, y + height});
}

void TKDGMenuButton::Click() {
    if (!menu_ || !Handle()) return;
    bool allow = true;
    if (OnPopup) OnPopup(*this, allow);
    if (!allow) return;
    RECT rect{};
    GetWindowRect(Handle(), &rect);
    TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, rect.left, rect.top + (rect.bottom - rect.top), 0,
                   Parent(), nullptr);
}

// Every way of clicking a push button ends in one BN_CLICKED notification to its parent: the
// button's own mouse and Space handling, BM_CLICK from the dialog manager for the access key, and
// Enter on a default button, which the dialog manager reports to the parent without the button
// seeing a message at all. So the click is caught at the parent and swallowed: the drop routine
// runs and no command goes on.
bool TKDGMenuButton::ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || reinterpret_cast<HWND>(lParam) != Handle())
        return false;
    Click();
    result = 0;
    return true;
}

}  // namespace kdw

// Drives the ordering wizard from a second thread the way a person would: finds its window and
// its message boxes, types into fields, presses buttons, reads texts, focus and screenshots.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.h"
#include "config_beside.h"
#include "core/library_version.h"
#include "kdw32_loader.h"
#include "layout_check.h"
#include "own_windows.h"
#include "window_picture.h"

namespace kdw::test {

// Control numbers of the wizard dialog.
namespace wizard_ids {
inline constexpr int Frame = 200, Help = 201, Options = 202, Cancel = 203, Back = 204, Next = 205;
inline constexpr int LicenseMemo = 210, ScrollInfo = 211;
inline constexpr int FieldBase = 300, LabelBase = 330;
// The order pages.
inline constexpr int ExtPrice = 501, SalesTax = 502, Handling = 503, TotalDue = 504, Quantity = 511, PriceBox = 521,
                     QuantityNum = 522, ModuleDesc = 523, PayType = 531, CardHolder = 532, CardNumber = 533,
                     CardExpires = 534, QuantityLabel = 513;
inline constexpr int SurveyComboBase = 410, AppTypeBase = 420, SysTypeBase = 450;
// Customer fields in page order.
enum Field {
    FirstName, Initial, LastName, Company, Country, Address1, Address2, Address3, City, Province, PostalCode,
    EMailAddress, PhoneNumber, Extension, FaxNumber,
};
}  // namespace wizard_ids

inline std::string TextOf(HWND window) {
    char text[4096] = {0};
    if (window) GetWindowTextA(window, text, sizeof text);
    return text;
}

// The wizard has the frame and the Next button; a message box with the wizard caption has none
// of the wizard's controls.
inline bool IsWizardDialog(HWND dialog) {
    return GetDlgItem(dialog, wizard_ids::Frame) && GetDlgItem(dialog, wizard_ids::Next);
}

// Waits up to about thirty seconds for the wizard, then until it has set up its first page: the
// wizard does that just after it becomes visible, and gives the frame its title as it starts.
// The sent message returns once the wizard's thread is back in its message loop, so the page is
// complete when a test reads it, however slow the machine.
inline HWND WaitForWizard() {
    HWND wizard = WaitForOwnDialog(WizardCaption(), IsWizardDialog);
    if (!wizard) return nullptr;
    for (int i = 0; i < 1200 && IsWindow(wizard) && TextOf(GetDlgItem(wizard, wizard_ids::Frame)).empty(); ++i)
        Sleep(25);
    SendMessageA(wizard, WM_NULL, 0, 0);
    return wizard;
}

inline HWND WaitForMessageBox(int tries = 200) {
    return WaitForOwnDialog(WizardCaption(), [](HWND dialog) { return !IsWizardDialog(dialog); }, tries);
}

// Answers the next message box (IDOK, IDYES or IDNO) and returns its text, or "(no box)"; the
// text's lines end in CR LF where the message had "|".
inline std::string Answer(int button) {
    HWND box = WaitForMessageBox();
    if (!box) return "(no box)";
    const std::string text = MessageBoxText(box);
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    // Wait until it is gone, so that the next search does not find it again.
    for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(25);
    return text;
}

// Waits up to about ten seconds for `seen` to hold, for what a posted message does: a sent
// message (Settle) is handled before the posted ones still queued, so it cannot wait for them.
inline bool WaitFor(const std::function<bool()>& seen) {
    for (int i = 0; i < 400; ++i) {
        if (seen()) return true;
        Sleep(25);
    }
    return seen();
}

// The wizard's thread handles the messages in order; a synchronous round trip lets it settle.
inline void Settle(HWND wizard) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(wizard, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
}

// Sent without waiting for the handler: a message the wizard's thread receives in the order of
// the other sent messages, so that Settle afterwards waits for it (or for the box it opens).
inline void Press(HWND wizard, int id) {
    SendNotifyMessageA(wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(wizard, id)));
}

inline HWND FieldOf(HWND wizard, wizard_ids::Field f) { return GetDlgItem(wizard, wizard_ids::FieldBase + f); }

// Types a field's text the way focus changes see it: focus in, text, focus out (the exit rules run).
inline void Type(HWND wizard, wizard_ids::Field f, const std::string& text) {
    HWND field = FieldOf(wizard, f);
    SendMessageA(wizard, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(wizard, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(wizard, wizard_ids::Next)), TRUE);
    Settle(wizard);
}

// Sets a control's text where the change opens a message box: the text is sent from a thread of
// its own, so that this one can answer the box. Returns the box's text, or "(no box)".
inline std::string SetTextAnswering(HWND control, const std::string& text, int button = IDOK) {
    std::thread sender([&] { SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); });
    const std::string box = Answer(button);
    sender.join();
    return box;
}

// Chooses an entry of a drop-down list as a person does, with the change it reports.
inline void ChooseListItem(HWND wizard, int id, int index) {
    HWND list = GetDlgItem(wizard, id);
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(wizard, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    Settle(wizard);
}

// Ticks (or unticks) a row of the order page's price box with a click on its tick box.
inline void TickRow(HWND wizard, int row) {
    HWND box = GetDlgItem(wizard, wizard_ids::PriceBox);
    const int height = static_cast<int>(SendMessageA(box, LB_GETITEMHEIGHT, 0, 0));
    const LPARAM at = MAKELPARAM(5, row * height + height / 2);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(box, WM_LBUTTONUP, 0, at);
    Settle(wizard);
}

// Picks a country by its name as a person picks it from the list.
inline void PickCountry(HWND wizard, const std::string& name) {
    HWND combo = FieldOf(wizard, wizard_ids::Country);
    SendMessageA(wizard, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(combo), TRUE);
    const auto index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(wizard, WM_COMMAND, MAKEWPARAM(wizard_ids::FieldBase + wizard_ids::Country, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    SendMessageA(wizard, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(wizard, wizard_ids::Next)), TRUE);
    Settle(wizard);
}

// The control that has the keyboard focus in the wizard's thread.
inline HWND FocusOf(HWND wizard) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(wizard, nullptr), &info);
    return info.hwndFocus;
}

inline bool Enabled(HWND wizard, int id) { return IsWindowEnabled(GetDlgItem(wizard, id)) != FALSE; }
inline bool Shown(HWND wizard, int id) { return IsWindowVisible(GetDlgItem(wizard, id)) != FALSE; }
inline std::string Caption(HWND wizard, int id) { return TextOf(GetDlgItem(wizard, id)); }
inline std::string Title(HWND wizard) { return Caption(wizard, wizard_ids::Frame); }

inline void Picture(HWND wizard, const std::string& name) {
    // Everything painted as it stands now, not as far as the last repaint got.
    RedrawWindow(wizard, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle(wizard);
    SaveWindowPicture(wizard, ArtifactFolder() + "\\" + name);
}

// Every control of the wizard that is showing lies inside the client area, no two showing
// controls of a page overlap (the frame and its children aside), and each text fits its
// control. Returns the first problem.
inline std::string LayoutProblem(HWND wizard) {
    const std::vector<std::string> problems = LayoutProblems(wizard);
    return problems.empty() ? "" : problems.front();
}

}  // namespace kdw::test

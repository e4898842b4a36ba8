// What the demo's walks through the wizard share: how they tell what happens, numbered pictures
// of every window, and the customer's way from the agreement to the payment page.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

#include "wizard_driver.h"
#include "wizard_fixture.h"

namespace kdw::demo {

using namespace kdw::test;
namespace ids = kdw::test::wizard_ids;

inline void Say(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

// Names the pictures in the order they are taken: PREFIX, the number, then the name given.
class PictureRoll {
public:
    // `width` pads the number with zeros (two digits once a walk has more than nine pictures).
    PictureRoll(std::string prefix, int width) : prefix_(std::move(prefix)), width_(width) {}

    std::string Next(const std::string& name) {
        char number[16];
        std::snprintf(number, sizeof number, "%0*d", width_, ++taken_);
        return prefix_ + number + "-" + name + ".png";
    }

    // A picture of any window of the walk (a message box, a progress window) and what it shows;
    // a window that closed first is said to have. A hidden window pictures black: a progress
    // window hides itself once its work is done, before the box that follows, so one hidden, or
    // hidden while it was pictured (a short piece of work ends within moments), is shown for a
    // moment without taking the focus and pictured so.
    void Window(HWND window, const std::string& name, const std::string& what) {
        const std::string picture = Next(name);
        bool saved = false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool hidden = !IsWindowVisible(window);
            if (hidden) {
                ShowWindow(window, SW_SHOWNOACTIVATE);
                UpdateWindow(window);
                Sleep(100);
            }
            saved = SaveWindowPicture(window, ArtifactFolder() + "\\" + picture);
            const bool shownThroughout = hidden || IsWindowVisible(window);
            if (hidden) ShowWindow(window, SW_HIDE);
            if (!saved || shownThroughout) break;
        }
        Say(what + (saved ? " (" + picture + ")" : " (closed before its picture)"));
    }

    // A picture of the wizard's page as it stands, titled with the page's heading.
    void Page(HWND wizard, const std::string& name, const std::string& what) {
        const std::string picture = Next(name);
        kdw::test::Picture(wizard, picture);
        Say(Title(wizard) + ": " + what + " (" + picture + ")");
    }

private:
    std::string prefix_;
    int width_;
    int taken_ = 0;
};

// Loads the DLL beside the program and initialises it for the configuration; says why not.
inline bool Initialised(Kdw32Library& lib, const char* config, const char* password) {
    if (!lib.Loaded()) {
        std::fprintf(stderr, "Kdw32.dll could not be loaded\n");
        return false;
    }
    if (lib.Initialize(config, password) != 1) {
        std::fprintf(stderr, "KDW_APP_Initialize: %s\n", lib.LastError().c_str());
        return false;
    }
    return true;
}

// The wizard once it shows its first page, or nullptr (and why) when it does not appear.
inline HWND OpenedWizard() {
    HWND wizard = WaitForWizard();
    if (!wizard) {
        std::fprintf(stderr, "the wizard did not appear\n");
        return nullptr;
    }
    Settle(wizard);
    Sleep(300);
    return wizard;
}

// From the agreement to the payment page: agreed, Jane Doe's details, the survey answered (when
// the configuration asks one), and the first item ticked with two copies.
inline void WalkToPayment(HWND w, PictureRoll& pictures) {
    pictures.Page(w, "agreement", "the agreement; I Agree waits until it was read to the end");
    SendMessageA(GetDlgItem(w, ids::LicenseMemo), WM_VSCROLL, SB_BOTTOM, 0);
    Settle(w);
    Press(w, ids::Next);
    Settle(w);

    FillDomestic(w);
    pictures.Page(w, "customer", "the customer's details; the phone number was put in form");
    Press(w, ids::Next);
    Settle(w);

    if (Title(w).rfind("SURVEY", 0) == 0 && GetDlgItem(w, ids::SurveyComboBase + 1) &&
        IsWindowVisible(GetDlgItem(w, ids::SurveyComboBase + 1))) {
        for (int n = 1; n <= 8; ++n) SendMessageA(GetDlgItem(w, ids::SurveyComboBase + n), CB_SETCURSEL, 0, 0);
        pictures.Page(w, "survey1", "eight questions, one answer each");
        Press(w, ids::Next);
        Settle(w);
    }
    if (Title(w).rfind("SURVEY", 0) == 0) {
        SendMessageA(GetDlgItem(w, ids::AppTypeBase + 1), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(w, ids::SysTypeBase + 1), BM_SETCHECK, BST_CHECKED, 0);
        pictures.Page(w, "survey2", "what it is used for, and on which system");
        Press(w, ids::Next);
        Settle(w);
    }

    TickRow(w, 0);
    SendMessageA(GetDlgItem(w, ids::Quantity), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("2"));
    Settle(w);
    pictures.Page(w, "items", "one item ticked, two copies; the totals follow");
    Press(w, ids::Next);
    Settle(w);
}

}  // namespace kdw::demo

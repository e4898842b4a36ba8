// Works the ordering wizard of the real Kdw32.dll from start to finish, the way a customer
// paying by check would, and saves a picture of every page into the artifacts folder. The demo
// runs it where no person can click: on a virtual display.
//
// Usage: wizard_walkthrough CONFIG-NAME INIT-PASSWORD
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "wizard_driver.h"

using namespace kdw::test;
namespace ids = kdw::test::wizard_ids;

namespace {

void Say(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

void Step(HWND w, const std::string& picture, const std::string& what) {
    Picture(w, picture);
    Say(Title(w) + ": " + what + " (" + picture + ")");
}

void Walk(HWND w) {
    Step(w, "demo-1-agreement.png", "the agreement; I Agree waits until it was read to the end");
    SendMessageA(GetDlgItem(w, ids::LicenseMemo), WM_VSCROLL, SB_BOTTOM, 0);
    Settle(w);
    Press(w, ids::Next);
    Settle(w);

    Type(w, ids::FirstName, "Jane");
    Type(w, ids::Initial, "Q");
    Type(w, ids::LastName, "Doe");
    Type(w, ids::Company, "Doe Widgets");
    PickCountry(w, "United States");
    Type(w, ids::Address1, "12 Main Street");
    Type(w, ids::City, "Springfield");
    Type(w, ids::Province, "IL");
    Type(w, ids::PostalCode, "62704");
    Type(w, ids::EMailAddress, "jane@doe.example");
    Type(w, ids::PhoneNumber, "(217) 555.0123");
    Step(w, "demo-2-customer.png", "the customer's details; the phone number was put in form");
    Press(w, ids::Next);
    Settle(w);

    if (Title(w).rfind("SURVEY", 0) == 0 && GetDlgItem(w, ids::SurveyComboBase + 1) &&
        IsWindowVisible(GetDlgItem(w, ids::SurveyComboBase + 1))) {
        for (int n = 1; n <= 8; ++n) SendMessageA(GetDlgItem(w, ids::SurveyComboBase + n), CB_SETCURSEL, 0, 0);
        Step(w, "demo-3-survey1.png", "eight questions, one answer each");
        Press(w, ids::Next);
        Settle(w);
    }
    if (Title(w).rfind("SURVEY", 0) == 0) {
        SendMessageA(GetDlgItem(w, ids::AppTypeBase + 1), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(w, ids::SysTypeBase + 1), BM_SETCHECK, BST_CHECKED, 0);
        Step(w, "demo-4-survey2.png", "what it is used for, and on which system");
        Press(w, ids::Next);
        Settle(w);
    }

    TickRow(w, 0);
    HWND quantity = GetDlgItem(w, ids::Quantity);
    SendMessageA(quantity, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("2"));
    Settle(w);
    Step(w, "demo-5-items.png", "one item ticked, two copies; the totals follow");
    Press(w, ids::Next);
    Settle(w);

    // The second entry of the pay-type list: cash, check or money order by mail.
    ChooseListItem(w, ids::PayType, 1);
    Step(w, "demo-6-payment.png", "paid by check; no card data needed");
    Press(w, ids::Next);
    const std::string question = Answer(IDYES);
    Say("asked: " + question + " - Yes");
}

}  // namespace

int main(int argc, char** argv) {
    const char* config = argc > 1 ? argv[1] : "KDWIZARD.CFG";
    const char* password = argc > 2 ? argv[2] : "";
    Kdw32Library lib;
    if (!lib.Loaded()) {
        std::fprintf(stderr, "Kdw32.dll could not be loaded\n");
        return 1;
    }
    if (lib.Initialize(config, password) != 1) {
        std::fprintf(stderr, "KDW_APP_Initialize: %s\n", lib.LastError().c_str());
        return 1;
    }
    auto show = lib.Get(&KDW_RW_ShowRegWizard, "KDW_RW_ShowRegWizard");
    auto pending = lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending");
    if (!show || !pending) return 1;
    // The walk starts from a fresh agreement, so that every page shows.
    lib.Get(&KDW_RW_ResetLicenseWasShown, "KDW_RW_ResetLicenseWasShown")();

    std::thread walker([] {
        HWND wizard = WaitForWizard();
        if (!wizard) {
            std::fprintf(stderr, "the wizard did not appear\n");
            return;
        }
        Settle(wizard);
        Sleep(300);
        Walk(wizard);
    });
    std::printf("The ordering wizard, page by page:\n");
    const int outcome = show(0, -1);
    walker.join();
    std::printf("KDW_RW_ShowRegWizard returned %d%s\n", outcome, outcome < 0 ? (": " + lib.LastError()).c_str() : "");
    std::printf("An order still waits to be sent: %s\n", pending() == 1 ? "yes" : "no");
    return outcome < 0 ? 1 : 0;
}

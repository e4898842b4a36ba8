// Works the ordering wizard of the real Kdw32.dll from start to finish, the way a customer
// paying by check would, and saves a picture of every page into the artifacts folder. The demo
// runs it where no person can click: on a virtual display.
//
// Usage: wizard_walkthrough CONFIG-NAME INIT-PASSWORD
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

#include "demo_walk.h"

using namespace kdw::demo;

namespace {

void Walk(HWND w) {
    PictureRoll pictures("demo-", 1);
    WalkToPayment(w, pictures);
    // The second entry of the pay-type list: cash, check or money order by mail.
    ChooseListItem(w, ids::PayType, 1);
    pictures.Page(w, "payment", "paid by check; no card data needed");
    Press(w, ids::Next);
    const std::string question = Answer(IDYES);
    Say("asked: " + question + " - Yes");
}

}  // namespace

int main(int argc, char** argv) {
    const char* config = argc > 1 ? argv[1] : "KDWIZARD.CFG";
    const char* password = argc > 2 ? argv[2] : "";
    Kdw32Library lib;
    if (!Initialised(lib, config, password)) return 1;
    auto show = lib.Get(&KDW_RW_ShowRegWizard, "KDW_RW_ShowRegWizard");
    auto pending = lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending");
    if (!show || !pending) return 1;
    // The walk starts from a fresh agreement, so that every page shows.
    lib.Get(&KDW_RW_ResetLicenseWasShown, "KDW_RW_ResetLicenseWasShown")();

    std::thread walker([] {
        if (HWND wizard = OpenedWizard()) Walk(wizard);
    });
    std::printf("The ordering wizard, page by page:\n");
    const int outcome = show(0, -1);
    walker.join();
    std::printf("KDW_RW_ShowRegWizard returned %d%s\n", outcome, outcome < 0 ? (": " + lib.LastError()).c_str() : "");
    std::printf("An order still waits to be sent: %s\n", pending() == 1 ? "yes" : "no");
    return outcome < 0 ? 1 : 0;
}

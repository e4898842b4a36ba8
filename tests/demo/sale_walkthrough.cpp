// Works the whole sale of the real Kdw32.dll the way a customer paying by card over the Internet
// would: the wizard's pages, the charge, the upload to the order server and the wait for the
// approval, the receipt and its backup question, the confirmation mail, and then a version check
// that finds the newer version and downloads it. It prints every step as it happens and saves a
// picture of every window into the artifacts folder. The demo runs it on a virtual display, with
// the order, mail and FTP servers its script started on 127.0.0.1.
//
// Usage: sale_walkthrough CONFIG-NAME INIT-PASSWORD
// Exits with 0 when the order was completed and the newer version downloaded.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "demo_walk.h"
#include "fresh_state.h"
#include "window_follower.h"

using namespace kdw::demo;

namespace {

// The order, from the first page to the thank-you; true when nothing is left to send.
bool Order(Kdw32Library& lib, PictureRoll& pictures) {
    auto show = lib.Get(&KDW_RW_ShowRegWizard, "KDW_RW_ShowRegWizard");
    auto pending = lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending");
    if (!show || !pending) return false;
    std::atomic<bool> finished{false};
    std::thread customer([&] {
        HWND w = OpenedWizard();
        if (!w) return;
        WalkToPayment(w, pictures);
        ChooseListItem(w, ids::PayType, 0);  // the first pay type: a card over the Internet
        SendMessageA(GetDlgItem(w, ids::CardNumber), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4111 1111 1111 1111"));
        SendMessageA(GetDlgItem(w, ids::CardExpires), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1230"));
        Settle(w);
        pictures.Page(w, "payment", "paid by Visa card over the Internet");
        Press(w, ids::Next);
        WindowFollower(pictures,
                       {{"Your credit card is about to be charged", IDYES, "charge"},
                        {"To complete your registration", IDYES, "online"},
                        {"A proof-of-purchase/receipt was written", IDNO, "backup"},
                        {"If you lose your proof-of-purchase", IDNO, "backup-again"},
                        {"Thank you", IDOK, "thanks"}},
                       {{"Waiting For Payment Approval - 16 seconds", "waiting"}})
            .Follow(finished);
    });
    std::printf("The order, as the customer meets it:\n");
    std::fflush(stdout);
    const int outcome = show(0, -1);
    finished = true;
    customer.join();
    const bool waiting = pending() == 1;
    std::printf("KDW_RW_ShowRegWizard returned %d%s\n", outcome, outcome < 0 ? (": " + lib.LastError()).c_str() : "");
    std::printf("An order still waits to be sent: %s\n", waiting ? "yes" : "no");
    return outcome == 1 && !waiting;
}

// The version check that the host program offers; true when the newer version was downloaded.
bool CheckVersion(Kdw32Library& lib, PictureRoll& pictures) {
    auto check = lib.Get(&KDW_CV_CheckVersion, "KDW_CV_CheckVersion");
    if (!check) return false;
    std::atomic<bool> finished{false};
    std::thread customer([&] {
        WindowFollower(pictures,
                       {{"To verify that you have the current", IDYES, "version-online"},
                        {"You do not have the latest software version", IDYES, "download"}},
                       {})
            .Follow(finished);
    });
    std::printf("The version check, as the customer meets it:\n");
    std::fflush(stdout);
    short status = -1;
    const int result = check(0, 1, &status);
    finished = true;
    customer.join();
    std::printf("KDW_CV_CheckVersion returned %d, status %d%s\n", result, status,
                result < 0 ? (": " + lib.LastError()).c_str() : "");
    return result == 1 && status >= 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* config = argc > 1 ? argv[1] : "KDWIZARD.CFG";
    const char* password = argc > 2 ? argv[2] : "";
    ForgetEarlierRuns(config);
    Kdw32Library lib;
    if (!Initialised(lib, config, password)) return 1;
    PictureRoll pictures("demo-sale-", 2);
    const bool ordered = Order(lib, pictures);
    const bool updated = CheckVersion(lib, pictures);
    return ordered && updated ? 0 : 1;
}

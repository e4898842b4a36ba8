// The wait for a payment approval, run against the tests' own build of the DLL, whose poll is
// short: orderd answers the order with receipt data that lacks the approval and then with
// waiting notices; after the last notice the form allows, the customer is told and the order
// stays pending; resumed later, it goes back to the server that took it, asks for its status,
// and completes. Pictures of the transaction form on the way land in the artifacts folder.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "online_order_fixture.h"
#include "receipt_check.h"
#include "window_picture.h"

namespace kdw {
namespace {

using namespace test;

bool IsTransactionForm(HWND d) { return GetDlgItem(d, kProgressLogMemo) != nullptr; }

// Waits (up to ten seconds) until the transaction form's log holds `line`, then saves its
// picture; returns the form.
HWND PictureWhenLogged(const std::string& line, const std::string& picture) {
    for (int i = 0; i < 400; ++i) {
        HWND form = FindOwnDialog(WizardCaption(), IsTransactionForm);
        if (form && TextOf(GetDlgItem(form, kProgressLogMemo)).find(line) != std::string::npos) {
            RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            return SaveWindowPicture(form, ArtifactFolder() + "\\" + picture) ? form : nullptr;
        }
        Sleep(25);
    }
    return nullptr;
}

// The form hides itself once the order is complete, before its questions; shown for a moment
// without taking the focus, it is pictured as it ended.
bool PictureOfHiddenForm(HWND form, const std::string& picture) {
    if (!IsWindow(form)) return false;
    ShowWindow(form, SW_SHOWNOACTIVATE);
    // Painted whole, children too, before this returns: the paint messages are sent, not queued.
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const bool saved = SaveWindowPicture(form, ArtifactFolder() + "\\" + picture);
    ShowWindow(form, SW_HIDE);
    return saved;
}

using ApprovalWait = OnlineOrder;

TEST_F(ApprovalWait, TimedOutOrderIsResumedAtTheSameServerAndCompleted) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    const std::string receiptPath = HostDirectory() + "RECEIPT.TXT";
    DeleteFileA(receiptPath.c_str());

    std::vector<std::string> boxes;
    HWND uploading = nullptr, waiting = nullptr;
    const int result = Run(0, [&](HWND w) {
        PlaceCardOrder(w);
        uploading = PictureWhenLogged("Uploading Registration Data", "transaction-uploading.png");
        waiting = PictureWhenLogged("Waiting For Payment Approval - 16 seconds", "transaction-waiting.png");
        boxes = AnswerRemainingBoxes();
    });
    EXPECT_TRUE(uploading != nullptr && waiting != nullptr) << "the form showed its upload and its wait";
    EXPECT_EQ(result, 0) << "the order waits for its approval";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(OneLine(boxes[0]),
              "The system \"timed out\" while waiting for a payment approval.  This is typically caused by heavy "
              "network traffic.  The system will attempt to complete the payment approval process at a latter time.");
    {
        const WizardState state = StoredState(product_);
        EXPECT_NE(state.StateFlags & sfApprovalPending, 0u) << "the order awaits its approval";
        EXPECT_EQ(state.LastServer, "127.0.0.1");
        EXPECT_NE(state.NetStamp[0], 0) << "the server's NetStamp came with the first receipt data";
        ASSERT_TRUE(state.PendingOrder);
    }

    // The vendor's server list changes meanwhile; the order still goes back to the server that took it.
    Reconfigure([](ConfigFile& c) { c.Block(TextBlock::ServerList) = "127.0.0.2\r\n"; });
    std::string connected, thanks;
    bool completed = false;
    std::thread customer([&] {
        connected = AnswerBox(IDYES);
        HWND form = PictureWhenLogged("Requesting Authorization Data", "transaction-requesting.png");
        WaitForOwnDialog(WizardCaption(), IsLibraryBox);  // the backup question: the form is done
        completed = PictureOfHiddenForm(form, "transaction-completed.png");
        AnswerBox(IDNO);  // back up now?
        AnswerBox(IDNO);  // sure?
        thanks = AnswerBox(IDOK);
    });
    const int resumed = lib.Get(&KDW_RW_ResumeUpload, "KDW_RW_ResumeUpload")();
    customer.join();
    EXPECT_EQ(resumed, 1) << "nothing is left to send";
    EXPECT_EQ(OneLine(connected), "To complete your registration, you must be connected to the Internet.  Are you "
                                  "connected to the Internet?");
    EXPECT_EQ(thanks, "Thank you for completing your registration!");
    const WizardState state = StoredState(product_);
    EXPECT_FALSE(state.PendingOrder);
    EXPECT_EQ(state.StateFlags & sfApprovalPending, 0u);

    const std::vector<std::string> receipt = ReadLines(receiptPath);
    DeleteFileA(receiptPath.c_str());
    const AntiTamperCheck code = CheckAntiTamperCode(receipt);
    EXPECT_EQ(code.printed, code.computed);
    EXPECT_TRUE(completed) << "a picture of the completed transaction";

    // The server saw the order, then a status request with the first-request flag from the resume.
    // 30 notices were scripted: 23 went to the first transaction, so the resume meets the 24th.
    ExpectListing("approved  product 4711\nfirst status request: waiting notice, 6 more\n");
}

}  // namespace
}  // namespace kdw

// Card orders held at the reference order server until a person decides them in its order desk:
// with_orderd.sh --desk starts a browser beside the test that logs in, finds the order waiting
// and approves or declines it there, while the wizard keeps asking for the decision.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "online_order_fixture.h"
#include "receipt_check.h"

namespace kdw {
namespace {

using namespace test;

using DeskDecision = OnlineOrder;

// The first box after the upload comes once the person has decided. It is waited for longer
// than the wizard's own wait of twenty-two waiting notices, so that a decision that never came
// shows as the wizard's time-out warning rather than as no box.
constexpr int kDecisionTries = 1800;

TEST_F(DeskDecision, ApprovalInTheBrowserCompletesTheWaitingWizard) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    const std::string receiptPath = HostDirectory() + "RECEIPT.TXT";
    DeleteFileA(receiptPath.c_str());

    std::string backup, thanks;
    const int result = Run(0, [&](HWND w) {
        PlaceCardOrder(w);
        backup = AnswerBox(IDNO, kDecisionTries);
        AnswerBox(IDNO);  // sure?
        thanks = AnswerBox(IDOK);
    });
    EXPECT_EQ(result, 1) << "nothing is left to send";
    EXPECT_EQ(backup.rfind("A proof-of-purchase/receipt was written to " + receiptPath + ".", 0), 0u) << backup;
    EXPECT_EQ(thanks, "Thank you for completing your registration!");
    const WizardState state = StoredState(product_);
    EXPECT_FALSE(state.PendingOrder);
    EXPECT_EQ(state.StateFlags & sfApprovalPending, 0u);
    EXPECT_EQ(state.CompletedUploads, 1u);

    const std::vector<std::string> receipt = ReadLines(receiptPath);
    DeleteFileA(receiptPath.c_str());
    const AntiTamperCheck code = CheckAntiTamperCode(receipt);
    EXPECT_EQ(code.printed.size(), 32u) << code.printed;
    EXPECT_EQ(code.printed, code.computed);
    EXPECT_NE(std::find(receipt.begin(), receipt.end(), "Card Number:      ************1111"), receipt.end());

    // Held at first, approved at a later status request: the person's decision, not a script's.
    ExpectListing("approved  product 4711\nreceipt data without approval, held until decided\nstatus request: approved\n");
}

TEST_F(DeskDecision, DeclineInTheBrowserShowsItsMessageAndDropsTheOrder) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::string told;
    std::vector<std::string> after;
    const int result = Run(0, [&](HWND w) {
        PlaceCardOrder(w);
        told = AnswerBox(IDOK, kDecisionTries);
        after = AnswerRemainingBoxes();
    });
    EXPECT_EQ(result, 0) << "a declined order is no sale";
    EXPECT_EQ(told, "Please call our order desk about your card.");
    EXPECT_EQ(after, std::vector<std::string>{});
    EXPECT_EQ(lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending")(), 0) << "the desk did not ask to keep it";
    EXPECT_FALSE(StoredState(product_).PendingOrder);
    ExpectListing("declined  product 4711\nstatus request: message, discard\n");
}

}  // namespace
}  // namespace kdw

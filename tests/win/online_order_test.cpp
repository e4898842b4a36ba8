// Card orders placed through the real wizard and sent to the reference order server, which
// with_orderd.sh starts on 127.0.0.1 with the reply each case asks for and checks afterwards:
// an approval leaves the receipt and finishes the order; no server, a cut reply, a message or an
// error report leave the order stored for a later upload unless the server says to drop it.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/library_version.h"
#include "online_order_fixture.h"
#include "receipt_check.h"
#include "window_picture.h"

namespace kdw {
namespace {

using namespace test;

TEST_F(OnlineOrder, ApprovedCardOrderReachesTheServerAndLeavesItsReceipt) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    const std::string receiptPath = HostDirectory() + "RECEIPT.TXT";
    {
        std::ofstream older(receiptPath, std::ios::binary | std::ios::trunc);
        older << "AN OLDER RECEIPT\r\n";
    }

    std::string total, connected, backup, backupAgain, thanks;
    const int result = Run(0, [&](HWND w) {
        total = PlaceCardOrder(w, &connected);
        backup = AnswerBox(IDNO);
        backupAgain = AnswerBox(IDNO);
        thanks = AnswerBox(IDOK);
    });

    EXPECT_EQ(result, 1) << "nothing is left to send";
    EXPECT_EQ(connected, "To complete your registration, you must be connected\nto the Internet.  Are you connected to "
                         "the Internet?");
    EXPECT_EQ(backup.rfind("A proof-of-purchase/receipt was written to " + receiptPath + ".", 0), 0u) << backup;
    EXPECT_EQ(backupAgain.rfind("If you lose your proof-of-purchase/receipt", 0), 0u) << backupAgain;
    EXPECT_EQ(thanks, "Thank you for completing your registration!");

    const WizardState state = StoredState(product_);
    EXPECT_FALSE(state.PendingOrder) << "the order is finished";
    EXPECT_EQ(state.StateFlags & sfApprovalPending, 0u);
    EXPECT_NE(state.NetStamp[0], 0);
    EXPECT_NE(state.NetStamp[1], 0);
    EXPECT_EQ(state.ModulesOwned & 0x18, 0x18u) << "the item's modules are bought";
    EXPECT_EQ(state.UploadRetries, 0);
    EXPECT_EQ(state.CompletedUploads, 1u);

    const std::vector<std::string> receipt = ReadLines(receiptPath);
    CopyFileA(receiptPath.c_str(), (ArtifactFolder() + "\\receipt.txt").c_str(), FALSE);
    DeleteFileA(receiptPath.c_str());
    const AntiTamperCheck code = CheckAntiTamperCode(receipt);
    EXPECT_EQ(code.printed.size(), 32u) << code.printed;
    EXPECT_EQ(code.printed, code.computed) << "the Anti-Tamper Code worked out from the printed values";
    const auto has = [&](const std::string& line) { return std::find(receipt.begin(), receipt.end(), line) != receipt.end(); };
    EXPECT_TRUE(has("Card Number:      ************1111"));
    EXPECT_TRUE(has("Sold To:          Jane Q. Doe (" + std::to_string(state.NetStamp[0]) + "/" +
                    std::to_string(state.NetStamp[1]) + ")"));
    EXPECT_TRUE(has("Processed By:     127.0.0.1"));
    EXPECT_TRUE(std::any_of(receipt.begin(), receipt.end(), [&](const std::string& l) {
        return l.find("Total $US") != std::string::npos && l.size() >= total.size() &&
               l.compare(l.size() - total.size(), total.size(), total) == 0;
    })) << "total " << total;
    for (const std::string& line : receipt) EXPECT_EQ(line.find("4111111111111111"), std::string::npos) << line;
    ASSERT_GE(receipt.size(), 4u);
    const std::vector<std::string> tail(receipt.end() - 4, receipt.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"", std::string(50, '-'), "", "AN OLDER RECEIPT"}));

    ExpectListing("approved  product 4711\nnetstamp " + std::to_string(state.NetStamp[0]) + "/" +
                  std::to_string(state.NetStamp[1]) + "\nJane Q. Doe <jane@doe.example>\nx1  total " + total +
                  "  Visa ending 1111 exp 1230\n");
}

// The configured server does not listen: the customer is told, and the order waits.
TEST_F(OnlineOrder, NoServerListeningKeepsTheOrder) {
    const ClosedPort closed;
    ASSERT_NE(closed.Port(), 0);
    InitialiseForServer(closed.Port());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    const int result = PlaceOrderAnsweringBoxes(boxes);
    EXPECT_EQ(result, 0) << "the order waits for its upload";
    ASSERT_FALSE(boxes.empty()) << "the customer is told";
    EXPECT_NE(OneLine(boxes.front()).find("was unable to connect to the Registration Server at this time!  " +
                                          std::string(kWizardDisplayName) + " was unable to upload"),
              std::string::npos)
        << boxes.front();
    ExpectOrderKept();
    ExpectListing("no orders\n");
}

// A server message is shown; keep 1 leaves the order stored for the next upload, keep 0 drops it.
TEST_F(OnlineOrder, ServerMessageThatKeepsTheOrderLeavesItPending) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(PlaceOrderAnsweringBoxes(boxes), 0) << "the order waits for its upload";
    EXPECT_EQ(boxes, std::vector<std::string>{"Please call our order desk."});
    ExpectOrderKept();
    EXPECT_EQ(StoredState(product_).StateFlags & sfApprovalPending, 0u);
    ExpectListing("declined  product 4711\n");
}

TEST_F(OnlineOrder, ServerMessageThatDropsTheOrderDiscardsIt) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    // 1 is for a completed order only: a discarded one leaves nothing to send and is no sale.
    EXPECT_EQ(PlaceOrderAnsweringBoxes(boxes), 0) << "the server discarded the order";
    EXPECT_EQ(boxes, std::vector<std::string>{"Please call our order desk."});
    EXPECT_EQ(lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending")(), 0);
    EXPECT_FALSE(StoredState(product_).PendingOrder);
    ExpectListing("declined  product 4711\n");
}

// An error report from the server is shown in the error report form; the order stays stored.
TEST_F(OnlineOrder, ErrorReportIsShownAndKeepsTheOrder) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::string problem, detail;
    std::vector<std::string> boxes;
    const int result = Run(0, [&](HWND w) {
        PlaceCardOrder(w);
        HWND form = WaitForOwnDialog(WizardCaption(), [](HWND d) { return GetDlgItem(d, kErrorFormText) != nullptr; });
        if (!form) return;
        problem = TextOf(GetDlgItem(form, kErrorFormText));
        detail = TextOf(GetDlgItem(form, kErrorFormHandler));
        PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
        boxes = AnswerRemainingBoxes();
    });
    EXPECT_EQ(result, 0) << "the order waits for its upload";
    EXPECT_NE(problem.find("The card was declined."), std::string::npos) << problem;
    EXPECT_NE(detail.find("Code 51"), std::string::npos) << detail;
    for (const std::string& box : boxes) ADD_FAILURE() << "a further box: " << box;
    ExpectOrderKept();
    ExpectListing("error  product 4711\nJane Q. Doe <jane@doe.example>\n");
}

// The receipt cannot be written (its name is taken by a folder): the order is not finished
// without it. It stays pending, and the resume asks the server again and writes the receipt.
TEST_F(OnlineOrder, ReceiptThatCannotBeWrittenLeavesTheOrderPendingUntilItIs) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    const std::string receiptPath = HostDirectory() + "RECEIPT.TXT";
    ASSERT_TRUE(CreateDirectoryA(receiptPath.c_str(), nullptr));
    std::vector<std::string> boxes;
    const int result = PlaceOrderAnsweringBoxes(boxes);
    RemoveDirectoryA(receiptPath.c_str());
    EXPECT_EQ(result, 0) << "the order is not finished";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(OneLine(boxes[0]).rfind("Unable to read the earlier receipt in " + receiptPath, 0), 0u) << boxes[0];
    EXPECT_NE(OneLine(boxes[0]).find("will request payment confirmation at a later time."), std::string::npos);
    ExpectOrderKept();
    EXPECT_NE(StoredState(product_).StateFlags & sfApprovalPending, 0u);

    std::string thanks;
    EXPECT_EQ(ResumeUploadAnsweringBoxes(thanks), 1);
    EXPECT_EQ(thanks, "Thank you for completing your registration!");
    const std::vector<std::string> receipt = ReadLines(receiptPath);
    DeleteFileA(receiptPath.c_str());
    const AntiTamperCheck code = CheckAntiTamperCode(receipt);
    EXPECT_EQ(code.printed, code.computed);
    EXPECT_FALSE(StoredState(product_).PendingOrder);
    ExpectListing("approved  product 4711\nfirst status request: approved\n");
}

// The server's first reply breaks off (in the header, in the body, before the authentication
// block, one cut point per run): the order stays stored, and the resume that follows ends with
// the receipt of that order, stored once (the server knows it again by its order key).
TEST_F(OnlineOrder, CutReplyKeepsTheOrder) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    const int result = PlaceOrderAnsweringBoxes(boxes);
    EXPECT_EQ(result, 0) << "the order waits for its upload";
    // The server took the order, so the customer hears it will be asked about later.
    EXPECT_EQ(boxes, std::vector<std::string>{std::string(kWizardDisplayName) +
                                              " will request payment\nconfirmation at a later time."});
    ExpectOrderKept();
    EXPECT_EQ(StoredState(product_).NetStamp[0], 0) << "no receipt data was taken from a broken reply";

    std::string thanks;
    EXPECT_EQ(ResumeUploadAnsweringBoxes(thanks), 1);
    EXPECT_EQ(thanks, "Thank you for completing your registration!");
    EXPECT_FALSE(StoredState(product_).PendingOrder);
    const std::string receiptPath = HostDirectory() + "RECEIPT.TXT";
    // The code stands in the box under "Proof-Of-Purchase:": its first line that is not blank.
    const std::vector<std::string> receipt = ReadLines(receiptPath);
    DeleteFileA(receiptPath.c_str());
    std::string proof;
    bool inBox = false;
    for (const std::string& line : receipt) {
        if (line.find("Proof-Of-Purchase:") != std::string::npos) inBox = true;
        else if (inBox && line.find_first_not_of(" |\r") != std::string::npos) {
            const size_t first = line.find_first_not_of(" |"), last = line.find_last_not_of(" |\r");
            proof = line.substr(first, last - first + 1);
            break;
        }
    }
    EXPECT_EQ(proof.size(), 32u) << "the receipt names its proof of purchase";
    // One row, and it is the order the receipt is for.
    ExpectListing("#1  \napproved  product 4711\nJane Q. Doe <jane@doe.example>\nproof " + proof + "\n!#2  \n");
}

}  // namespace
}  // namespace kdw

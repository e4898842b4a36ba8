// The flows after the ordering wizard and on resume, branch by branch: the upload step's
// questions, each end of the transaction, the completed order's receipt, copy, mail and
// thanks, the records they leave, and a purchase that cannot be recorded.
#include <gtest/gtest.h>

#include "common/format.h"
#include "core/library_version.h"
#include "exchange_fixture.h"
#include "flows/order_flow.h"
#include "scripted_prompts.h"
#include "wizard/reg_wizard.h"
#include "wizard/transaction_texts.h"

namespace kdw {
namespace {

namespace tt = transaction_text;
using test::Serving;

std::string Name(const char* text) { return Format(text, {std::string(kWizardDisplayName)}); }

std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

struct UploadCase {
    const char* name;
    int retriesBefore;  // failed uploads counted before
    std::deque<bool> answers;
    std::function<void(OrderExchange&)> server;
    std::vector<std::string> calls;  // "$RECEIPT" stands for the receipt's path in the question
    bool completed;
    bool settled;
    bool orderAfter;
    uint16_t retriesAfter;
};

std::vector<UploadCase> UploadCases() {
    const std::string connected = "ask " + std::string(tt::kConnectedQuestion);
    const std::string backup = "ask $RECEIPT";
    const std::string backupAgain = "ask " + std::string(tt::kBackupQuestionAgain);
    const std::string thanks = "warn " + std::string(tt::kThankYou);
    const std::string printInstead = "ask " + Name(tt::kPrintInsteadQuestion);
    using X = OrderExchange;
    return {
        {"DeclinedConnection", 0, {false}, nullptr, {connected, "warn " + Name(tt::kUploadFailed)}, false, false, true,
         1},
        {"CompletedNoCopy", 0, {true, false, false}, Serving<X>({test::ReceiptToken(true)}),
         {connected, "order window", backup, backupAgain, "mail", thanks}, true, true, false, 0},
        {"CompletedWithCopy", 0, {true, true}, Serving<X>({test::ReceiptToken(true)}),
         {connected, "order window", backup, "save dialog", "mail", thanks}, true, true, false, 0},
        {"CopyOnSecondThought", 0, {true, false, true}, Serving<X>({test::ReceiptToken(true)}),
         {connected, "order window", backup, backupAgain, "save dialog", "mail", thanks}, true, true, false, 0},
        // A refused order is gone, but it was not completed: the host must not hear success.
        {"RefusedOrderIsNoSuccess", 0, {true}, Serving<X>({test::MessageToken("Order refused", 0)}),
         {connected, "order window", "warn Order refused"}, false, true, false, 1},
        {"MessageKeepsTheOrder", 0, {true}, Serving<X>({test::MessageToken("Card declined", 1)}),
         {connected, "order window", "warn Card declined"}, false, false, true, 1},
        {"ErrorReport", 0, {true}, Serving<X>({test::ErrorToken("Bad product", "desk")}),
         {connected, "order window", "error report Bad product"}, false, false, true, 1},
        {"WaitedTooLong", 0, {true}, Serving<X>(std::vector<std::vector<uint8_t>>(23, test::WaitToken())),
         {connected, "order window", "warn " + std::string(tt::kTimedOutWarning)}, false, false, true, 1},
        {"NoServerReachable", 0, {true}, [](X& x) { x.GiveUp("No server answered"); },
         {connected, "order window", "warn No server answered||" + Name(tt::kUploadFailed)}, false, false, true, 1},
        {"ServerClosedAfterTheOrder", 0, {true}, Serving<X>({}, [](X& x) { x.ConnectionLost(); }),
         {connected, "order window", "warn " + Name(tt::kApprovalLater)}, false, false, true, 1},
        {"CancelledQuietly", 0, {true}, Serving<X>({}, [](X& x) { x.Cancel(); }), {connected, "order window"}, false,
         false, true, 1},
        {"PrintedInstead", 3, {true}, nullptr, {printInstead, "print"}, false, false, true, 0},
        {"PrintDeclined", 3, {false, false}, nullptr,
         {printInstead, connected, "warn " + Name(tt::kUploadFailed)}, false, false, true, 4},
    };
}

TEST(UploadFlow, EachBranchByTable) {
    for (UploadCase& c : UploadCases()) {
        SCOPED_TRACE(c.name);
        test::Shop shop;
        shop.PlaceOrder();
        for (int i = 0; i < c.retriesBefore; ++i) shop.W().CountUploadRetry();
        test::ScriptedPrompts prompts;
        prompts.answers = c.answers;
        if (c.server) prompts.orderServer = c.server;
        prompts.copyPath = shop.File("copy.txt");
        const std::string receiptPath = shop.File("RECEIPT.TXT");
        for (std::string& call : c.calls)
            if (call == "ask $RECEIPT") call = "ask " + Format(tt::kBackupQuestion, {receiptPath});

        const UploadResult result = UploadPending(prompts, shop.files, shop.W());

        EXPECT_EQ(prompts.calls, c.calls);
        EXPECT_EQ(result.Completed, c.completed);
        EXPECT_EQ(result.Settled, c.settled);
        EXPECT_EQ(shop.W().PendingOrder().has_value(), c.orderAfter);
        EXPECT_EQ(shop.W().State().UploadRetries, c.retriesAfter);
        EXPECT_EQ(shop.store.Stored().PendingOrder.has_value(), c.orderAfter) << "as stored";
        if (c.completed) {
            EXPECT_EQ(shop.W().State().CompletedUploads, 1u);
            EXPECT_NE(FileText(receiptPath).find("PROOF-1234"), std::string::npos);
            EXPECT_EQ(shop.W().State().ModulesOwned, 0x18u) << "item 100 bought its modules";
            EXPECT_FALSE(shop.W().HasStateFlag(sfApprovalPending));
            ASSERT_EQ(prompts.mails.size(), 1u);
        }
        const bool copied = std::find(c.calls.begin(), c.calls.end(), "save dialog") != c.calls.end();
        if (copied) {
            EXPECT_EQ(FileText(shop.File("copy.txt")), FileText(receiptPath));
        }
        if (std::string(c.name) == "PrintedInstead") {
            EXPECT_EQ(shop.W().PendingOrder()->Payment.PayTypeFlags, ptfCardByFax);
        }
    }
}

// Nothing to send (the customer's details only) is done: the wizard reports it as finished.
TEST(UploadFlow, NothingPendingAsksNothing) {
    test::Shop shop;
    test::ScriptedPrompts prompts;
    const UploadResult result = UploadPending(prompts, shop.files, shop.W());
    EXPECT_TRUE(prompts.calls.empty());
    EXPECT_TRUE(result.Completed);
    EXPECT_TRUE(result.Settled);
}

// A purchase whose record cannot be written (a full disk, a file in use) ends with a box and the
// order kept pending, in memory as in the store: no exception escapes a hidden window.
TEST(UploadFlow, APurchaseThatCannotBeRecordedStaysPending) {
    test::Shop shop;
    shop.PlaceOrder();
    test::ScriptedPrompts prompts;
    prompts.answers = {true};
    prompts.orderServer = Serving<OrderExchange>({test::ReceiptToken(true)}, [&](OrderExchange&) {
        shop.store.failures = 1;  // the next write is the purchase's
    });
    UploadResult result;
    ASSERT_NO_THROW(result = UploadPending(prompts, shop.files, shop.W()));
    EXPECT_FALSE(result.Completed);
    EXPECT_FALSE(result.Settled);
    ASSERT_EQ(prompts.calls.size(), 3u);
    EXPECT_EQ(prompts.calls[2], "warn The disk is full||" + Name(tt::kApprovalLater));
    EXPECT_TRUE(shop.W().PendingOrder().has_value());
    EXPECT_TRUE(shop.W().HasStateFlag(sfApprovalPending));
    EXPECT_EQ(shop.W().State().LastServer, "10.0.0.5");
    EXPECT_EQ(shop.W().State().ModulesOwned, 0u);
    EXPECT_TRUE(prompts.mails.empty());
    // The next write stores the order still pending, not a purchase half recorded.
    shop.W().SaveState();
    EXPECT_TRUE(shop.store.Stored().PendingOrder.has_value());
    EXPECT_TRUE(shop.store.Stored().StateFlags & sfApprovalPending);
}

// The proof-of-purchase code of a complete reply is kept: a later complete reply without one
// prints the kept code, never an empty box.
TEST(UploadFlow, AnEmptyProofCodeUsesTheKeptOne) {
    test::Shop shop;
    for (const std::string& proof : {std::string("PROOF-1234"), std::string()}) {
        shop.PlaceOrder();
        test::ScriptedPrompts prompts;
        prompts.answers = {true, false, false};
        prompts.orderServer = Serving<OrderExchange>({test::ReceiptToken(true, proof)});
        EXPECT_TRUE(UploadPending(prompts, shop.files, shop.W()).Completed);
    }
    const std::string receipts = FileText(shop.File("RECEIPT.TXT"));
    const std::string newest = receipts.substr(0, receipts.find(std::string(50, '-')));
    ASSERT_LT(newest.size(), receipts.size()) << "two receipts, the newest on top";
    EXPECT_NE(newest.find("Proof-Of-Purchase"), std::string::npos);
    EXPECT_NE(newest.find("PROOF-1234"), std::string::npos);
    EXPECT_EQ(shop.W().ProofOfPurchase(), "PROOF-1234");
}

TEST(UploadFlow, ResumeSettlesOnlyWhatIsDone) {
    test::Shop shop;
    shop.PlaceOrder();
    test::ScriptedPrompts prompts;
    prompts.answers = {true};
    prompts.orderServer = Serving<OrderExchange>({test::MessageToken("Order refused", 0)});
    EXPECT_TRUE(ResumePendingWork(prompts, shop.files, shop.W())) << "the order is gone: nothing to resume";
    shop.PlaceOrder();
    prompts.answers = {false};
    EXPECT_FALSE(ResumePendingWork(prompts, shop.files, shop.W()));
}

}  // namespace
}  // namespace kdw

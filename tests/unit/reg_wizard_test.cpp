// Opening the ordering wizard: argument checks, entry options per show type, result processing.
#include <gtest/gtest.h>

#include "core/export_frame.h"
#include "wizard/reg_wizard.h"
#include "sample_config.h"

namespace kdw {
namespace {

struct Opened {
    test::MemoryHost host;
    MemoryStateStore store;
    std::unique_ptr<TKDWizard> wizard;
    Opened() {
        host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(test::SampleConfig(), BuildConfigKey());
        wizard = std::make_unique<TKDWizard>(nullptr, host, store);
        wizard->LoadConfig();
    }
    // A pending order paid this way; none for 0.
    void SetPayKind(uint8_t kind) {
        if (kind == 0) return wizard->FinishOrder();
        TPendingOrder order;
        order.Payment.PayTypeFlags = kind;
        wizard->StorePendingOrder(order);
    }
};

std::string MessageOf(int showType, int moduleNum) {
    try {
        CheckShowWizardArgs(showType, moduleNum);
    } catch (const EKDWError& e) {
        return e.what();
    }
    return "";
}

TEST(RegWizard, ShowTypeIsCheckedBeforeTheModuleNumber) {
    const struct { int showType, moduleNum; const char* message; } cases[] = {
        {0, -1, ""}, {6, 63, ""}, {3, 0, ""},
        {7, 0, kInvalidShowTypeMessage}, {-1, 0, kInvalidShowTypeMessage}, {7, 64, kInvalidShowTypeMessage},
        {0, 64, kInvalidNumMessage}, {0, -2, kInvalidNumMessage},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf(c.showType, c.moduleNum), c.message) << c.showType << "/" << c.moduleNum;
}

TEST(RegWizard, EntryOptionsFollowTheShowType) {
    Opened o;
    const struct { int showType; bool cancelAllowed, canReturn, infoOnly, agreementOnly; } cases[] = {
        {0, false, false, false, false}, {1, false, false, false, false}, {2, false, false, false, false},
        {3, true, false, false, false},  {4, false, true, true, false},   {5, false, false, false, true},
        {6, false, true, false, false},
    };
    for (const auto& c : cases) {
        const WizardEntry e = RegWizardEntry(*o.wizard, c.showType);
        EXPECT_EQ(e.CancelAllowed, c.cancelAllowed) << c.showType;
        EXPECT_EQ(e.CanReturn, c.canReturn) << c.showType;
        EXPECT_EQ(e.InfoOnly, c.infoOnly) << c.showType;
        EXPECT_EQ(e.AgreementOnly, c.agreementOnly) << c.showType;
        EXPECT_EQ(e.ProductName, "Quillex Ledger");
    }
}

TEST(RegWizard, EntryReadsTheStateFlags) {
    Opened o;
    EXPECT_FALSE(RegWizardEntry(*o.wizard, 0).AgreementAccepted);
    o.wizard->SetStateFlags(sfAgreementShown, 0);
    EXPECT_TRUE(RegWizardEntry(*o.wizard, 0).AgreementAccepted);
}

// Only an order the server has and whose payment approval is awaited holds the customer in the
// wizard. An order kept for its upload (nothing sent, nothing charged) leaves Cancel to the
// customer in every later wizard.
TEST(RegWizard, OnlyAnOrderAwaitingApprovalMustBeCompleted) {
    const struct { uint8_t payKind; uint32_t flags; bool mustComplete; } cases[] = {
        {0, 0, false},
        {ptfCardByInternet, 0, false},
        {ptfCheck, 0, false},
        {ptfCardByInternet, sfApprovalPending, true},
        {0, sfApprovalPending, true},
    };
    for (const auto& c : cases) {
        Opened o;
        o.SetPayKind(c.payKind);
        o.wizard->SetStateFlags(c.flags, 0);
        EXPECT_EQ(RegWizardEntry(*o.wizard, 0).OrderMustComplete, c.mustComplete) << int(c.payKind) << "/" << c.flags;
    }
}

TEST(RegWizard, AnOrderKeptForItsUploadIsAnnounced) {
    Opened o;
    EXPECT_EQ(OrderKeptNotice(*o.wizard), "") << "nothing waits";
    o.SetPayKind(ptfCheck);
    EXPECT_EQ(OrderKeptNotice(*o.wizard), "") << "a paper order is printed, not sent";
    o.SetPayKind(ptfCardByInternet);
    EXPECT_EQ(OrderKeptNotice(*o.wizard),
              "Your order has been saved.|It will be sent to Harrow Lane Software when the online order service "
              "is available.");
}

TEST(RegWizard, ResultsSetTheAgreementFlagsAndChooseTheNextStep) {
    const struct { WizardResult result; int showType; uint8_t payKind; uint32_t flagsAfter; AfterWizard next; } cases[] = {
        {WizardResult::Returned, 4, 0, sfAgreementShown, AfterWizard::Nothing},
        {WizardResult::Cancelled, 0, 0, sfAgreementShown, AfterWizard::Nothing},
        {WizardResult::Declined, 0, 0, sfAgreementDeclined, AfterWizard::Nothing},
        {WizardResult::Finished, 0, ptfCheck, sfAgreementShown, AfterWizard::PrintOrderForm},
        {WizardResult::Finished, 0, ptfPurchaseOrder, sfAgreementShown, AfterWizard::PrintOrderForm},
        {WizardResult::Finished, 0, ptfCardByInternet, sfAgreementShown, AfterWizard::UploadPending},
        {WizardResult::Finished, 4, ptfCheck, sfAgreementShown, AfterWizard::UploadPending},
        {WizardResult::Finished, 6, ptfCheck, sfAgreementShown, AfterWizard::UploadPending},
    };
    for (const auto& c : cases) {
        Opened o;
        o.wizard->SetStateFlags(sfAgreementShown, 0);
        o.SetPayKind(c.payKind);
        const AfterWizard next = FinishRegWizard(*o.wizard, c.result, RegWizardEntry(*o.wizard, c.showType));
        EXPECT_EQ(next, c.next) << static_cast<int>(c.result) << "/" << c.showType;
        EXPECT_EQ(o.wizard->State().StateFlags & (sfAgreementShown | sfAgreementDeclined), c.flagsAfter);
        // The flags reached the store, not only the wizard's copy.
        WizardState stored;
        std::string notice;
        ASSERT_TRUE(o.store.Load(stored, notice));
        EXPECT_EQ(stored.StateFlags, o.wizard->State().StateFlags);
    }
}

}  // namespace
}  // namespace kdw

// Opening the ordering wizard: argument checks, entry options per show type, result processing.
#include <gtest/gtest.h>

#include "core/export_frame.h"
#include "wizard/reg_wizard.h"
#include "wizard/wizard_texts.h"
#include "fake_page_hooks.h"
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
    const StateFlagChange accepted{sfAgreementShown, sfAgreementDeclined};
    const StateFlagChange declined{sfAgreementDeclined, sfAgreementShown};
    const struct { WizardResult result; StateFlagChange marks; int showType; uint8_t payKind; uint32_t flagsAfter; AfterWizard next; } cases[] = {
        {WizardResult::Returned, accepted, 4, 0, sfAgreementShown, AfterWizard::Nothing},
        {WizardResult::Cancelled, accepted, 0, 0, sfAgreementShown, AfterWizard::Nothing},
        {WizardResult::Cancelled, {}, 5, 0, sfAgreementShown, AfterWizard::Nothing},
        {WizardResult::Declined, declined, 0, 0, sfAgreementDeclined, AfterWizard::Nothing},
        {WizardResult::Finished, accepted, 0, ptfCheck, sfAgreementShown, AfterWizard::PrintOrderForm},
        {WizardResult::Finished, accepted, 0, ptfPurchaseOrder, sfAgreementShown, AfterWizard::PrintOrderForm},
        {WizardResult::Finished, accepted, 0, ptfCardByInternet, sfAgreementShown, AfterWizard::UploadPending},
        {WizardResult::Finished, accepted, 4, ptfCheck, sfAgreementShown, AfterWizard::UploadPending},
        {WizardResult::Finished, accepted, 6, ptfCheck, sfAgreementShown, AfterWizard::UploadPending},
    };
    for (const auto& c : cases) {
        Opened o;
        o.wizard->SetStateFlags(sfAgreementShown, 0);
        o.SetPayKind(c.payKind);
        const AfterWizard next = FinishRegWizard(*o.wizard, {c.result, c.marks}, RegWizardEntry(*o.wizard, c.showType));
        EXPECT_EQ(next, c.next) << static_cast<int>(c.result) << "/" << c.showType;
        EXPECT_EQ(o.wizard->State().StateFlags & (sfAgreementShown | sfAgreementDeclined), c.flagsAfter);
        // The flags reached the store, not only the wizard's copy.
        WizardState stored;
        std::string notice;
        ASSERT_TRUE(o.store.Load(stored, notice));
        EXPECT_EQ(stored.StateFlags, o.wizard->State().StateFlags);
    }
}

// The wizard opened for a show type, worked through its page flow by the customer's presses and
// closed; the wizard core then records what the form ended with.
WizardClose WorkWizard(TKDWizard& wizard, int showType, const std::vector<void (*)(PageFlow&)>& presses) {
    test::FakeHooks hooks;
    const WizardEntry entry = RegWizardEntry(wizard, showType);
    PageFlow flow(entry, hooks);
    flow.FormShow(true);
    for (auto press : presses) press(flow);
    FinishRegWizard(wizard, flow.Outcome(), entry);
    return flow.Outcome();
}
void PressNext(PageFlow& f) { f.Next(); }
void PressBack(PageFlow& f) { f.Back(); }
void PressCancelYes(PageFlow& f) { f.Cancel(true); }

uint32_t AgreementMarksOf(const TKDWizard& wizard) {
    return wizard.State().StateFlags & (sfAgreementShown | sfAgreementDeclined);
}

// Only I Agree accepts the agreement: reading it read-only after declining it leaves it declined,
// and the next wizard opens on the agreement again, not on the customer page.
TEST(RegWizard, ReadingTheAgreementReadOnlyDoesNotAcceptIt) {
    Opened o;
    EXPECT_EQ(WorkWizard(*o.wizard, swOrder, {PressBack}).result, WizardResult::Declined);
    EXPECT_EQ(AgreementMarksOf(*o.wizard), sfAgreementDeclined);
    EXPECT_EQ(WorkWizard(*o.wizard, swAgreementOnly, {PressNext}).result, WizardResult::Cancelled);
    EXPECT_EQ(AgreementMarksOf(*o.wizard), sfAgreementDeclined) << "the read-only Finish changes neither mark";

    test::FakeHooks hooks;
    PageFlow again(RegWizardEntry(*o.wizard, swOrder), hooks);
    again.FormShow(true);
    EXPECT_EQ(again.View().page, WizardPage::License);
    EXPECT_EQ(again.View().nextCaption, wizard_text::kAgree);

    // Agreeing now accepts it and ends the decline; a later read-only view keeps that.
    WorkWizard(*o.wizard, swOrder, {PressNext, PressCancelYes});
    EXPECT_EQ(AgreementMarksOf(*o.wizard), sfAgreementShown);
    WorkWizard(*o.wizard, swAgreementOnly, {PressNext});
    EXPECT_EQ(AgreementMarksOf(*o.wizard), sfAgreementShown);
    EXPECT_TRUE(RegWizardEntry(*o.wizard, swOrder).AgreementAccepted);
}

// A state saved with both marks (reading the agreement read-only once marked it shown even after
// a decline) holds no acceptance: the wizard shows the agreement again.
TEST(RegWizard, BothMarksTogetherShowTheAgreementAgain) {
    Opened o;
    o.wizard->SetStateFlags(sfAgreementShown | sfAgreementDeclined, 0);
    EXPECT_FALSE(RegWizardEntry(*o.wizard, swOrder).AgreementAccepted);
}

}  // namespace
}  // namespace kdw

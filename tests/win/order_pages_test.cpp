// The ordering wizard's order pages on a real display: items, quantity and totals, pay types and
// card checks, and the records the finished order leaves in the host program's state.
#include <windows.h>

#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "pricing/money_format.h"
#include "pricing/price_model.h"
#include "state_reading.h"
#include "window_picture.h"
#include "wizard/payment_record.h"
#include "wizard_fixture.h"

namespace kdw {
namespace {

using namespace test;

// The order page's controls.
using namespace wizard_ids;

// Two items, tax in Illinois, handling, and the card names of the configuration.
void OrderConfig(ConfigFile& c) {
    TSalesItem second;
    second.ItemId = 200;
    second.ItemName = "Quillex Charts";
    second.ItemDescription = "Charts for every ledger";
    second.Price1 = 19.95f;
    second.Price2 = 17.95f;
    second.Price3 = 15.95f;
    second.Price4 = 13.95f;
    second.ModuleSet = 0x10;
    c.salesItems.push_back(second);
    c.SetNumber(ConfigField::TaxMode, 0);
    c.SetNumber(ConfigField::TaxCountryId, 1);
    c.SetText(ConfigField::TaxProvince, "IL");
    c.SetSingle(ConfigField::TaxRate, 0.0625f);
    c.SetSingle(ConfigField::HandlingBase, 5.0f);
    c.SetSingle(ConfigField::HandlingPerUnit, 2.0f);
    c.SetSingle(ConfigField::HandlingSplitPerUnit, 0.5f);
    c.SetSingle(ConfigField::MaxTotalDue, 5000.0f);
    c.SetNumber(ConfigField::AcceptedCards, 0x0D);
}

// What the engine computes for ticked items of OrderConfig at a quantity, for a customer in IL.
OrderAmounts Expected(const ConfigFile& c, const std::vector<size_t>& items, int quantity) {
    OrderInput input;
    for (size_t i : items) {
        const TSalesItem& r = c.salesItems[i];
        // No discount or upgrade is in force in these items: tier 1 is Price1.
        input.SelectedRows.push_back({{r.Price1, r.Price2, r.Price3, r.Price4}, (r.ItemFlags & 0x01) != 0});
    }
    input.QuantityText = std::to_string(quantity);
    input.Tiers = c.Tiers();
    input.Tax = {0, 1, "IL", 0.0625f};
    input.CustomerCountryId = 1;
    input.CustomerProvince = "IL";
    input.Handling = {5.0f, 2.0f, 0.5f};
    input.MaxTotalDue = 5000.0f;
    return RecalculateOrder(input).Amounts;
}

void SetQuantity(HWND w, const char* text) {
    SendMessageA(GetDlgItem(w, Quantity), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    Settle(w);
}

std::string Totals(HWND w) {
    return Caption(w, ExtPrice) + " " + Caption(w, SalesTax) + " " + Caption(w, Handling) + " " +
           Caption(w, TotalDue);
}

std::string TotalsOf(const OrderAmounts& a) {
    return FormatMoney(a.ExtPrice) + " " + FormatMoney(a.SalesTax) + " " + FormatMoney(a.Handling) + " " +
           FormatMoney(a.TotalDue);
}

// Finishes the customer page and arrives on "Modules" (no survey in these configurations).
void ToModules(HWND w) {
    AcceptShortAgreement(w);
    FillDomestic(w);
    Press(w, ids::Next);
    Settle(w);
}

class OrderPages : public RegWizard {
protected:
    void Start(uint32_t payOptions) {
        config_ = SampleConfig();
        OrderConfig(config_);
        Initialise({.longAgreement = false, .payOptions = payOptions, .configure = OrderConfig});
    }
    ConfigFile config_;
};

// What a customer paying by check sees on the way through the order pages.
struct CheckOrderWalk {
    std::string title, qty, totalsAt1, totalsAt3, description, payTypes, cardState, question, layout1, layout2;
};

// Ticks the first item, orders three, pays by check and agrees to print the order form.
void WalkCheckOrder(HWND w, CheckOrderWalk& seen) {
    ToModules(w);
    seen.title = Title(w);
    TickRow(w, 0);
    seen.description = Caption(w, ModuleDesc);
    seen.totalsAt1 = Totals(w);
    SetQuantity(w, "3");
    seen.qty = Caption(w, QuantityNum);
    seen.totalsAt3 = Totals(w);
    seen.layout1 = LayoutProblem(w);
    Picture(w, "wizard-order-modules.png");
    Press(w, ids::Next);
    Settle(w);
    for (int i = 0; i < SendMessageA(GetDlgItem(w, PayType), CB_GETCOUNT, 0, 0); ++i) {
        char text[128] = {0};
        SendMessageA(GetDlgItem(w, PayType), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        seen.payTypes += std::string(i ? "|" : "") + text;
    }
    ChooseListItem(w, PayType, 1);
    seen.cardState = std::string(Enabled(w, CardNumber) ? "enabled" : "disabled") + " '" + Caption(w, CardHolder) + "'";
    seen.layout2 = LayoutProblem(w);
    Picture(w, "wizard-order-payment.png");
    Press(w, ids::Next);
    seen.question = Answer(IDYES);
}

void ExpectCheckOrderWalk(const CheckOrderWalk& seen, const ConfigFile& config) {
    EXPECT_EQ(seen.title, "ORDER DETAILS (Page 1 of 2)");
    EXPECT_EQ(seen.description, "The full program");
    EXPECT_EQ(seen.totalsAt1, TotalsOf(Expected(config, {0}, 1)));
    EXPECT_EQ(seen.qty, "Qty 3");
    EXPECT_EQ(seen.totalsAt3, TotalsOf(Expected(config, {0}, 3)));
    EXPECT_EQ(seen.layout1, "");
    EXPECT_EQ(seen.layout2, "");
    EXPECT_EQ(seen.payTypes, "Credit Card (by Internet: BEST!!)|Check (by Mail)");
    EXPECT_EQ(seen.cardState, "disabled ''");
    EXPECT_EQ(seen.question, "Is it OK to print an Order Form?");
}

// Lines the printed order form of WalkCheckOrder must show, one a line, for spooled_job.sh to
// look for in the job the print server received.
void WriteExpectedFormLines(const std::string& product, const ConfigFile& config) {
    const OrderAmounts amounts = Expected(config, {0}, 3);
    std::ofstream out(ArtifactFolder() + "\\paper-order.txt", std::ios::binary | std::ios::trunc);
    out << product << " Order Form\n"
        << "Jane Q. Doe\nDoe Widgets\n12 Main Street\nSpringfield, IL 62704\njane@doe.example\n"
        << "Quillex Ledger 3 " << FormatMoney(config.salesItems[0].Price2) << " " << FormatMoney(amounts.ExtPrice) << "\n"
        << "Sales Tax " << FormatMoney(amounts.SalesTax) << "\n"
        << "Handling " << FormatMoney(amounts.Handling) << "\n"
        << "Total $US " << FormatMoney(amounts.TotalDue) << "\n";
}

// Runs through spooled_job.sh with our own print server's printer: the finished check order is
// printed, and then no longer pending; the script reads the job back.
TEST_F(OrderPages, PaperOrderIsPrintedAndFinished) {
    ASSERT_TRUE(lib.Loaded());
    Start(0x0800);  // check by mail offered, no survey
    CheckOrderWalk seen;
    std::string failure;
    const int result = Run(0, [&](HWND w) {
        WalkCheckOrder(w, seen);
        // Printing shows only its abort dialog; a message box here means it failed.
        if (HWND box = WaitForMessageBox(100); box && GetDlgItem(box, IDOK)) failure = Answer(IDOK);
    });
    EXPECT_EQ(failure, "") << "printing the order form failed";
    EXPECT_EQ(result, 0) << lib.LastError();
    ExpectCheckOrderWalk(seen, config_);
    const WizardState state = StoredState(product_);
    EXPECT_FALSE(state.PendingOrder) << "the printed order is finished";
    EXPECT_EQ(state.StateFlags & sfApprovalPending, 0u);
    EXPECT_EQ(lib.Get(&KDW_RW_GetOrderInProgress, "KDW_RW_GetOrderInProgress")(), 0);
    WriteExpectedFormLines(product_, config_);
}

// Runs in a Wine prefix without any printer: printing fails with its message, and the order
// stays in the state exactly as the pages built it.
TEST_F(OrderPages, PaperOrderWithoutPrinterKeepsItsRecords) {
    ASSERT_TRUE(lib.Loaded());
    if (!GetEnvironmentVariableA("KDW_EXPECT_NO_PRINTER", nullptr, 0)) GTEST_SKIP() << "needs a Wine prefix without printers";
    Start(0x0800);
    CheckOrderWalk seen;
    std::string warning;
    const int result = Run(0, [&](HWND w) {
        WalkCheckOrder(w, seen);
        warning = Answer(IDOK);
    });
    EXPECT_EQ(result, 0) << lib.LastError();
    ExpectCheckOrderWalk(seen, config_);
    EXPECT_NE(warning.find("printer"), std::string::npos) << warning;

    const WizardState state = StoredState(product_);
    ASSERT_TRUE(state.PendingOrder);
    const TPaymentInfo& paid = state.PendingOrder->Payment;
    const OrderAmounts expected = Expected(config_, {0}, 3);
    EXPECT_EQ(paid.ItemIds[0], 100);
    EXPECT_EQ(paid.ItemIds[1], 0);
    EXPECT_EQ(paid.Quantity, 3);
    EXPECT_FLOAT_EQ(paid.ExtPrice, expected.ExtPrice);
    EXPECT_FLOAT_EQ(paid.SalesTax, expected.SalesTax);
    EXPECT_FLOAT_EQ(paid.Handling, expected.Handling);
    EXPECT_FLOAT_EQ(paid.HandlingSplit, expected.HandlingSplit);
    EXPECT_EQ(paid.PayTypeFlags, ptfCheck);
    EXPECT_TRUE(paid.Card.Empty());
    const OrderLines& lines = state.PendingOrder->Lines;
    EXPECT_EQ(lines[0].ItemName, "Quillex Ledger");
    EXPECT_FLOAT_EQ(lines[0].UnitPrice, config_.salesItems[0].Price2);
    EXPECT_EQ(lines[1].ItemName, "");
}

TEST_F(OrderPages, CardOrderChecksTheCardAndKeepsTheOrderForUpload) {
    ASSERT_TRUE(lib.Loaded());
    Start(0);  // card over the Internet only
    std::vector<std::string> messages;
    std::string holder, question, connected, kept;
    auto finish = [&](HWND w, const char* number, const char* expires) {
        SendMessageA(GetDlgItem(w, CardNumber), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(number));
        SendMessageA(GetDlgItem(w, CardExpires), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(expires));
        Press(w, ids::Next);
    };
    const int result = Run(0, [&](HWND w) {
        ToModules(w);
        Press(w, ids::Next);  // nothing ticked
        messages.push_back(Answer(IDOK));
        TickRow(w, 0);
        TickRow(w, 1);
        Press(w, ids::Next);
        Settle(w);
        holder = Caption(w, CardHolder);
        finish(w, "4111 1111 1111 1112", "1230");
        messages.push_back(Answer(IDOK));
        finish(w, "6011 1111 1111 1117", "1230");  // right check digit, class 6
        messages.push_back(Answer(IDOK));
        finish(w, "4111 1111 1111 1111", "0120");
        messages.push_back(Answer(IDOK));
        finish(w, "4111 1111 1111 1111", "1399");
        messages.push_back(Answer(IDOK));
        finish(w, "4111 1111 1111 1111", "1230");
        question = Answer(IDYES);
        connected = Answer(IDNO);  // after the wizard has closed: not connected to the Internet
        kept = Answer(IDOK);
    });
    EXPECT_EQ(result, 0) << "the order waits for its upload";
    EXPECT_EQ(connected.rfind("To complete your registration, you must be connected", 0), 0u) << connected;
    EXPECT_NE(kept.find("was unable to upload your registration data to"), std::string::npos) << kept;
    EXPECT_NE(kept.find("The data will be uploaded at a later time."), std::string::npos) << kept;
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], "Please select one or more items!");
    EXPECT_EQ(messages[1], "A valid CREDIT CARD NUMBER is required\n(Amex/MasterCard/Visa only)!");
    EXPECT_EQ(messages[2], messages[1]);
    EXPECT_EQ(messages[3], "An active EXPIRATION DATE (in MMYY format) is required!");
    EXPECT_EQ(messages[4], "A valid EXPIRATION DATE (in MMYY format) is required!");
    EXPECT_EQ(holder, "Jane Q. Doe");
    const OrderAmounts expected = Expected(config_, {0, 1}, 1);
    EXPECT_EQ(question.rfind("Your credit card is about to be charged " + FormatMoney(expected.TotalDue) + ", with an\n", 0),
              0u)
        << question;

    EXPECT_EQ(lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending")(), 1);
    const WizardState state = StoredState(product_);
    EXPECT_EQ(state.UploadRetries, 1) << "the declined upload still counts as a try";
    ASSERT_TRUE(state.PendingOrder);
    const TPaymentInfo& paid = state.PendingOrder->Payment;
    EXPECT_EQ(paid.ItemIds[0], 100);
    EXPECT_EQ(paid.ItemIds[1], 200);
    EXPECT_EQ(paid.Quantity, 1);
    EXPECT_FLOAT_EQ(paid.ExtPrice, expected.ExtPrice);
    EXPECT_FLOAT_EQ(paid.SalesTax, expected.SalesTax);
    EXPECT_FLOAT_EQ(paid.Handling, expected.Handling);
    EXPECT_EQ(paid.PayTypeFlags, ptfCardByInternet);
    EXPECT_EQ(paid.Card, (TCardDetails{"Jane Q. Doe", "4111111111111111", "1230"}));
    const OrderLines& lines = state.PendingOrder->Lines;
    EXPECT_EQ(lines[0].ItemName, "Quillex Ledger");
    EXPECT_EQ(lines[1].ItemName, "Quillex Charts");
    EXPECT_FLOAT_EQ(lines[1].UnitPrice, 19.95f);

    // The kept order does not hold the customer in the next wizard: it was not sent, nothing
    // waits for an approval, and Cancel leaves the order where it is.
    bool cancelEnabled = false;
    std::string cancelQuestion;
    const int again = Run(0, [&](HWND w) {
        cancelEnabled = IsWindowEnabled(GetDlgItem(w, ids::Cancel));
        Press(w, ids::Cancel);
        cancelQuestion = Answer(IDYES);
    });
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(cancelQuestion.rfind("Is it OK to CLOSE FERNGATE QUILLEX", 0), 0u) << cancelQuestion;
    EXPECT_EQ(again, 0);
    EXPECT_EQ(lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending")(), 1) << "the order is still kept";
}

TEST_F(OrderPages, QuantityAndTotalLimitsResetTheQuantity) {
    ASSERT_TRUE(lib.Loaded());
    config_ = SampleConfig();
    OrderConfig(config_);
    const auto limits = [](ConfigFile& c) {
        OrderConfig(c);
        c.SetTiers({{{1, 1}, {2, 9}, {10, 29}, {30, 49}}});
        c.SetSingle(ConfigField::MaxTotalDue, 200.0f);
    };
    Initialise({.longAgreement = false, .payOptions = 0, .configure = limits});
    std::string overTier, overTotal, afterTier, afterTotal;
    const int result = Run(0, [&](HWND w) {
        ToModules(w);
        TickRow(w, 0);
        overTier = SetTextAnswering(GetDlgItem(w, Quantity), "60");
        Settle(w);
        afterTier = TextOf(GetDlgItem(w, Quantity)) + " " + Caption(w, QuantityNum);
        overTotal = SetTextAnswering(GetDlgItem(w, Quantity), "9");
        Settle(w);
        afterTotal = TextOf(GetDlgItem(w, Quantity)) + " " + Caption(w, QuantityNum);
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(overTier, "The QUANTITY field may not exceed 49!\nThe value was reset to 1.");
    EXPECT_EQ(afterTier, "1 Qty 1");
    EXPECT_EQ(overTotal, "The TOTAL DUE amount may not exceed\n$200.00!  The QUANTITY was reset to 1.");
    EXPECT_EQ(afterTotal, "1 Qty 1");
}

// The numbers of a dialog's own controls, each with how many controls carry it.
struct ControlNumbers {
    HWND dialog;
    std::map<int, int> count;
};

BOOL CALLBACK CountControlNumber(HWND child, LPARAM param) {
    auto* numbers = reinterpret_cast<ControlNumbers*>(param);
    // The parts of a control (a combo box's edit and list) are not the dialog's.
    if (GetParent(child) == numbers->dialog) ++numbers->count[GetDlgCtrlID(child)];
    return TRUE;
}

// GetDlgItem finds a control only when no other control of the wizard has its number: the
// quantity label once shared one with the pay-type list and hid it from the payment page.
TEST_F(OrderPages, EveryControlOfTheWizardHasItsOwnNumber) {
    ASSERT_TRUE(lib.Loaded());
    Start(0x06);
    ControlNumbers numbers{};
    std::string payTypeClass, quantityLabel;
    const int result = Run(0, [&](HWND w) {
        ToModules(w);
        numbers.dialog = w;
        EnumChildWindows(w, CountControlNumber, reinterpret_cast<LPARAM>(&numbers));
        char cls[32] = {0};
        GetClassNameA(GetDlgItem(w, PayType), cls, sizeof cls);
        payTypeClass = cls;
        quantityLabel = Caption(w, QuantityLabel);
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(numbers.count.empty());
    for (const auto& [id, count] : numbers.count) EXPECT_EQ(count, 1) << "control number " << id;
    EXPECT_EQ(numbers.count.count(0), 0u) << "a control without a number";
    EXPECT_STRCASEEQ(payTypeClass.c_str(), "ComboBox");
    EXPECT_EQ(quantityLabel, "&Quantity:");
}

}  // namespace
}  // namespace kdw

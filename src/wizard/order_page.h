// The two sub-pages of the order page without their windows: the pay-type list and what choosing
// a pay type does, the checks of "Modules" and "Payment" with their messages, and the records the
// finished order is handed over in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/customer_info.h"
#include "core/time_stamps.h"
#include "pricing/price_model.h"
#include "wizard/page_flow.h"
#include "wizard/payment_record.h"

namespace kdw {

class TKDWizard;

enum class PayKind { CardByInternet, ByMail, CardByFax, PurchaseOrder };

// One entry of the PayType list.
struct PayTypeEntry {
    PayKind kind = PayKind::CardByInternet;
    std::string text;
    uint8_t flags = 0;  // PayTypeFlags when the entry is chosen
    bool operator==(const PayTypeEntry&) const = default;
};

// The list in its fixed order, from the configuration's PayOptions: the card by Internet
// always first; by mail when cash, check or money order is offered (the offered names joined,
// flags summed); card by fax; purchase order.
std::vector<PayTypeEntry> BuildPayTypes(uint32_t payOptions);

// The CardHolder text after the default is applied: for a card pay type an empty holder becomes
// the stored customer's "First I. Last" (or "First Last" without initial), when there is a first
// name; for the other pay types it is emptied. Cut to the field's 32 characters.
std::string CardHolderDefault(uint8_t payTypeFlags, const std::string& currentHolder, const TCustomerInfo& stored);

// The card fields' texts as the dialog holds them.
struct CardFieldTexts {
    std::string CardHolder;
    std::string CardNumber;
    std::string CardExpires;
    bool operator==(const CardFieldTexts&) const = default;
};

// What choosing a pay type does to the page.
struct PayTypeEffect {
    uint8_t PayTypeFlags = 0;
    bool CardFieldsEnabled = false;  // the three card fields and their labels
    bool CardDataReadOnly = false;   // CardNumber and CardExpires (test mode, card pay types)
    CardFieldTexts Texts;            // the three fields' texts from now on
    std::optional<std::string> Notice;  // an information box to show (purchase orders)
};

// A ticked row of the price box, in list order.
struct TickedItem {
    int32_t ItemId = 0;
    std::string ItemName;
    float UnitPrice = 0;   // the row's current unit price
    bool AlreadyBought = false;
};

// A failed check: the warning to show and the control that takes the focus.
struct PageFailure {
    std::string message;
    std::string focus;
    bool operator==(const PageFailure&) const = default;
};

// Next ("&Finish") on "Payment": what the dialog must do.
//   Fail: warn with message, focus the control, stay on the page.
//   ToCustomerPage: the flow's redirect (the page flow focuses EMailAddress), then warn.
//   ToModules: the flow's redirect to "Modules", then warn.
//   Confirm: hide the form and ask message as a question; Yes: BuildPaymentInfo, store both
//   records and let the flow finish; No: show the form again and stay.
enum class PaymentAction { Fail, ToCustomerPage, ToModules, Confirm };

struct PaymentCheckResult {
    PaymentAction action = PaymentAction::Fail;
    std::string message;
    std::string focus;  // empty: leave the focus where it is
    bool operator==(const PaymentCheckResult&) const = default;
};

// The PageCheck a result gives the page flow once any question has been answered (a No to the
// confirmation is Failed: the page stays).
PageCheck PageCheckOf(PaymentAction action, bool confirmed);

struct PaymentInput {
    // The customer page's fields as they stand (not the stored record).
    std::string EMailAddress;
    std::string FaxNumber;
    CardFieldTexts Card;
    int Quantity = 1;                  // the price box's quantity
    std::vector<TickedItem> Ticked;    // the ticked rows as they stand
    float TotalDue = 0;
    CalendarTime Today;
};

class OrderPage {
public:
    // payOptions: the configuration's PayOptions word (pay types, WizardOptions, test mode).
    OrderPage(uint32_t payOptions, uint8_t acceptedCards);

    const std::vector<PayTypeEntry>& PayTypes() const { return payTypes_; }
    // 4 until another pay type is chosen.
    uint8_t PayTypeFlags() const { return payTypeFlags_; }
    bool TestMode() const { return testMode_; }

    // The customer chose entry index of PayTypes(); current: the card fields as they stand.
    PayTypeEffect PayTypeChange(size_t index, const CardFieldTexts& current, const TCustomerInfo& stored);

    // Next on "Modules". On success ItemIds() and Lines() hold the ticked items; on failure
    // both are empty.
    std::optional<PageFailure> CheckItems(std::string_view quantityText, const std::vector<TickedItem>& ticked);
    const std::array<int32_t, kMaxOrderItems>& ItemIds() const { return itemIds_; }
    const OrderLines& Lines() const { return lines_; }

    PaymentCheckResult CheckPayment(const PaymentInput& input) const;

    // The payment record of the order, from the items of the last passed CheckItems.
    TPaymentInfo BuildPaymentInfo(int quantity, const OrderAmounts& amounts, const CardFieldTexts& card,
                                  const CalendarTime& today) const;

private:
    std::vector<PayTypeEntry> payTypes_;
    uint8_t acceptedCards_;
    bool testMode_;
    bool purchaseOrderNotice_;
    bool noticeShown_ = false;
    uint8_t payTypeFlags_ = ptfCardByInternet;
    std::array<int32_t, kMaxOrderItems> itemIds_{};
    OrderLines lines_;
};

// Hands the finished order to the wizard core, which keeps it as its pending order and writes
// the persistent state.
void StoreOrder(TKDWizard& wizard, const TPaymentInfo& payment, const OrderLines& lines);

}  // namespace kdw

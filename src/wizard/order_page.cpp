// The order page model: pay types, the "Modules" and "Payment" checks, and the records.
#include "wizard/order_page.h"

#include <algorithm>
#include <tuple>

#include "common/text.h"
#include "core/kdw_wizard.h"
#include "pricing/money_format.h"
#include "wizard/card_checks.h"
#include "wizard/wizard_options.h"
#include "wizard/wizard_texts.h"

namespace kdw {

namespace text = wizard_text;

namespace {

// Builds the list of pay types an order may use, checks the ticked items and the payment fields,
// and assembles the payment record. PayTypeChange keeps the chosen entry's flags in payTypeFlags_,
// which CheckPayment and BuildPaymentInfo read, so a new choice has to reach it before either
// runs. CheckItems likewise fills itemIds_ and lines_, and the record takes its ids from there.
// The checks don't change pages themselves: they return a message and a focus name, and the
// payment check adds an action that PageCheckOf turns into the page flow's result.
constexpr const char* kFocusQuantity = "Quantity";
constexpr const char* kFocusPriceBox = "PriceBox";
constexpr const char* kFocusEMail = "EMailAddress";
constexpr const char* kFocusCardNumber = "CardNumber";
constexpr const char* kFocusCardExpires = "CardExpires";

// A repeat purchase is refused for a single copy only; at quantity 2 the same ticked rows pass.
bool AnyBoughtAtQuantityOne(int quantity, const std::vector<TickedItem>& ticked) {
    return quantity == 1 &&
           std::any_of(ticked.begin(), ticked.end(), [](const TickedItem& t) { return t.AlreadyBought; });
}

}  // namespace

std::vector<PayTypeEntry> BuildPayTypes(uint32_t payOptions) {
    std::vector<PayTypeEntry> list;
    // Added without looking at payOptions, so the list is never empty and entry 0 agrees with the
    // initial payTypeFlags_.
    list.push_back({PayKind::CardByInternet, std::string(text::kPayCardByInternet), ptfCardByInternet});

    const std::tuple<uint32_t, std::string_view, uint8_t> byMail[] = {
        {kPayCash, text::kPayCash, ptfCash},
        {kPayCheck, text::kPayCheck, ptfCheck},
        {kPayMoneyOrder, text::kPayMoneyOrder, ptfMoneyOrder},
    };
    // The mail options share one entry. With cash and check offered but no money order, the loop
    // leaves the two names with one kPayKindJoin between them and the flags ptfCash | ptfCheck.
    PayTypeEntry mail{PayKind::ByMail, "", 0};
    for (const auto& [option, name, flag] : byMail) {
        if ((payOptions & option) == 0) continue;
        if (!mail.text.empty()) mail.text += text::kPayKindJoin;
        mail.text += name;
        mail.flags |= flag;
    }
    // Zero flags mean that no mail option was offered, and the half-built entry is dropped.
    if (mail.flags != 0) {
        mail.text += text::kPayByMailSuffix;
        list.push_back(mail);
    }
    if (payOptions & kPayCardByFax) list.push_back({PayKind::CardByFax, std::string(text::kPayCardByFax), ptfCardByFax});
    if (payOptions & kPayPurchaseOrder)
        list.push_back({PayKind::PurchaseOrder, std::string(text::kPayPurchaseOrder), ptfPurchaseOrder});
    return list;
}

std::string CardHolderDefault(uint8_t payTypeFlags, const std::string& currentHolder, const TCustomerInfo& stored) {
    if (!IsCardPayType(payTypeFlags)) return "";
    // A holder already typed is kept as it stands. Without a stored first name there is nothing to
    // build from, and the empty holder is returned.
    if (!currentHolder.empty() || stored.FirstName.empty()) return currentHolder;
    std::string name = stored.FirstName + " ";
    // Initial is a single character, 0 when there is none: Ann, Q, Lee gives "Ann Q. Lee", and
    // without the initial "Ann Lee".
    if (stored.Initial != 0) name += std::string(1, stored.Initial) + ". ";
    name += stored.LastName;
    return name.substr(0, kCardHolderMax);
}

PageCheck PageCheckOf(PaymentAction action, bool confirmed) {
    switch (action) {
    case PaymentAction::ToCustomerPage: return PageCheck::ToCustomerPage;
    case PaymentAction::ToModules: return PageCheck::ToModules;
    // The answer counts for Confirm alone; the redirects ignore it.
    case PaymentAction::Confirm: return confirmed ? PageCheck::Passed : PageCheck::Failed;
    case PaymentAction::Fail: break;
    }
    return PageCheck::Failed;
}

OrderPage::OrderPage(uint32_t payOptions, uint8_t acceptedCards)
    : payTypes_(BuildPayTypes(payOptions)),
      acceptedCards_(acceptedCards),
      testMode_((payOptions & kWizardTestMode) != 0),
      purchaseOrderNotice_((payOptions & kWizardPurchaseOrderNotice) != 0) {}

PayTypeEffect OrderPage::PayTypeChange(size_t index, const CardFieldTexts& current, const TCustomerInfo& stored) {
    // at() throws for an index outside the list, before any member has changed.
    const PayTypeEntry& entry = payTypes_.at(index);
    PayTypeEffect effect;
    switch (entry.kind) {
    case PayKind::ByMail:
    case PayKind::PurchaseOrder:
        effect.CardFieldsEnabled = false;
        effect.Texts = {};
        // The notice appears at most once per OrderPage, because noticeShown_ is never reset;
        // choosing the entry again stays quiet.
        if (entry.kind == PayKind::PurchaseOrder && purchaseOrderNotice_ && !noticeShown_) {
            effect.Notice = std::string(text::kPurchaseOrderNotice);
            noticeShown_ = true;
        }
        break;
    case PayKind::CardByInternet:
    case PayKind::CardByFax:
        effect.CardFieldsEnabled = true;
        effect.Texts = current;
        effect.Texts.CardHolder = CardHolderDefault(entry.flags, current.CardHolder, stored);
        // Test mode replaces whatever was typed as number and expiry, but leaves the holder from
        // the line above.
        if (testMode_) {
            effect.Texts.CardNumber = text::kTestCardNumber;
            effect.Texts.CardExpires = text::kTestCardExpires;
        }
        effect.CardDataReadOnly = testMode_;
        break;
    }
    effect.PayTypeFlags = entry.flags;
    payTypeFlags_ = entry.flags;
    return effect;
}

std::optional<PageFailure> OrderPage::CheckItems(std::string_view quantityText, const std::vector<TickedItem>& ticked) {
    // Cleared before the first check, so that a failing return cannot leave the items of an
    // earlier passed check behind for BuildPaymentInfo.
    itemIds_.fill(0);
    lines_ = {};
    long parsed = 0;
    // An order is at least one copy: quantity 0 would finish an order of $0.00.
    if (!TryStrToInt(quantityText, parsed) || parsed < 1)
        return PageFailure{std::string(text::kBadQuantity), kFocusQuantity};

    // Collected locally and copied to the members only after every row has passed; unused slots
    // stay 0.
    std::array<int32_t, kMaxOrderItems> ids{};
    std::vector<OrderedItem> items;
    for (const TickedItem& row : ticked) {
        // items.size() is also the next free slot in ids, so this stop keeps the index below
        // within the array.
        if (items.size() == kMaxOrderItems) break;
        if (parsed == 1 && row.AlreadyBought)
            return PageFailure{std::string(text::kAlreadyPurchased), kFocusPriceBox};
        ids[items.size()] = row.ItemId;
        items.push_back({row.ItemName, row.UnitPrice});
    }
    if (items.empty()) return PageFailure{std::string(text::kSelectItems), kFocusPriceBox};
    itemIds_ = ids;
    lines_ = BuildOrderLines(items);
    return std::nullopt;
}

PaymentCheckResult OrderPage::CheckPayment(const PaymentInput& in) const {
    using A = PaymentAction;
    // Card by Internet is exempt. The other pay types need one of the two contacts, so a fax
    // number alone is enough.
    if (payTypeFlags_ != ptfCardByInternet && in.EMailAddress.empty() && in.FaxNumber.empty())
        return {A::ToCustomerPage, std::string(text::kEMailOrFaxRequired), kFocusEMail};

    if (IsCardPayType(payTypeFlags_) && !testMode_) {
        // The number is checked before the expiry, so when both are wrong the customer hears about
        // the number first.
        if (!CardClassAccepted(CheckCardNumber(in.Card.CardNumber, in.Today)))
            return {A::Fail, BadCardNumberMessage(acceptedCards_), kFocusCardNumber};
        if (auto message = CheckCardExpiry(in.Card.CardExpires, in.Today))
            return {A::Fail, *message, kFocusCardExpires};
    }

    // CheckItems applied this rule to the quantity and rows of its time; the input carries them as
    // they stand now, so they are tested again.
    if (AnyBoughtAtQuantityOne(in.Quantity, in.Ticked))
        return {A::ToModules, std::string(text::kAlreadyPurchased), kFocusPriceBox};

    if (payTypeFlags_ == ptfCardByInternet) return {A::Confirm, FillMoney(text::kConfirmCardCharge, in.TotalDue), ""};
    return {A::Confirm, std::string(text::kConfirmPrintForm), ""};
}

TPaymentInfo OrderPage::BuildPaymentInfo(int quantity, const OrderAmounts& amounts, const CardFieldTexts& card,
                                         const CalendarTime& today) const {
    TPaymentInfo p;
    // These are the ids of the last CheckItems call, all 0 if it failed.
    p.ItemIds = itemIds_;
    p.Quantity = static_cast<uint8_t>(quantity);
    p.ExtPrice = amounts.ExtPrice;
    p.SalesTax = amounts.SalesTax;
    p.Handling = amounts.Handling;
    p.HandlingSplit = amounts.HandlingSplit;
    p.PayTypeFlags = payTypeFlags_;
    p.Card.CardHolder = card.CardHolder.substr(0, kCardHolderMax);
    // In test mode the number shown in the field is ignored and one is made from today's date.
    p.Card.CardNumber = testMode_ ? TestCardNumber(today) : CardNumberDigits(card.CardNumber);
    p.Card.CardExpires = card.CardExpires.substr(0, kCardExpiresMax);
    return p;
}

void StoreOrder(TKDWizard& wizard, const TPaymentInfo& payment, const OrderLines& lines) {
    wizard.StorePendingOrder({payment, lines});
}

}  // namespace kdw

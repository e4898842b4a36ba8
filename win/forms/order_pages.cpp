// The ordering wizard's last page: ticked items, quantity and totals on "Modules", pay type and
// card data on "Payment", bound to the engine's order-page model.
#include "win/forms/order_pages.h"

#include "common/format.h"
#include "config/config_fields.h"
#include "core/time_stamps.h"
#include "win/forms/main_form.h"
#include "win/forms/quan_select_form.h"
#include "pricing/money_format.h"
#include "win/ui/message_box.h"
#include "win/ui/window_dpi.h"
#include "win/ui/window_text.h"
#include "wizard/wizard_texts.h"

namespace kdw {

namespace {

// Left: the sub-pages; right: the totals and the quantity, on both sub-pages.
constexpr int kLeftX = 18, kLeftWidth = 232, kRightX = 258, kRightWidth = 152, kTop = 24;
constexpr COLORREF kRed = RGB(255, 0, 0);

constexpr const char* kTotalsCaption = "Total Due ($US)";
// The doubled ampersand shows as a single "&"; alone it would be taken as a mnemonic mark and
// underline the next character.
constexpr const char* kQuantityCaption = "Quantity && Pricing";
constexpr const char* kModulesCaption = "Select One or More Items";
constexpr const char* kPaymentCaption = "Payment Details";
constexpr const char* kBoughtNote = "(*) indicates an item that you already bought";

}  // namespace

// The pay options and accepted cards are read from the configuration once, here, so the choice of
// pay types is settled before Create fills the list. No window is made yet. The form is kept by
// reference and must outlive this object.
TOrderPages::TOrderPages(TMainForm& form, int moduleNum)
    : form_(form),
      moduleNum_(moduleNum),
      page_(static_cast<uint32_t>(form.Wizard().Config().Number(ConfigField::PayOptions)),
            static_cast<uint8_t>(form.Wizard().Config().Number(ConfigField::AcceptedCards))) {}

// Each control starts hidden and joins the whole page's list. With a sub-page list it joins that
// too, and ShowSubPage then switches it; with a null one, as for the totals and the quantity, it
// belongs to both sub-pages and ShowSubPage leaves it alone.
HWND TOrderPages::Add(std::vector<HWND>& page, std::vector<HWND>* sub, const char* cls, const char* text,
                      DWORD style, DWORD exStyle, int id, int x, int y, int width, int height) {
    HWND control = AddChild(form_.Handle(), cls, text, style, exStyle, id, x, y, width, height);
    ShowWindow(control, SW_HIDE);
    page.push_back(control);
    if (sub) sub->push_back(control);
    return control;
}

void TOrderPages::AddEdit(TKDWEdit& edit, std::vector<HWND>& page, std::vector<HWND>* sub, int id, int x, int y,
                          int width, int maxLength, std::string_view validChars) {
    HWND control = Add(page, sub, "EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, id, x, y, width, 21);
    edit.Attach(control);
    edit.SetValidChars(validChars);
    // EM_LIMITTEXT bounds what the user types or pastes; text that the program sets itself can be
    // longer.
    SendMessageA(control, EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
}

void TOrderPages::Create(std::vector<HWND>& pageControls) {
    HWND dialog = form_.Handle();
    auto& all = pageControls;
    // The sub-pages come first, so that their controls lead the tab order.
    auto* modules = &modulesControls_;
    boldFont_.Apply(dialog, Add(all, modules, "BUTTON", kModulesCaption, BS_GROUPBOX, 0, kModulesGroupId, kLeftX,
                                kTop, kLeftWidth, 188));
    Add(all, modules, "STATIC", "Qty 1", SS_RIGHT, 0, kQuantityNumId, kLeftX + 120, kTop + 16, 102, 14);
    // Five rows show; more scroll.
    RECT box{kLeftX + 8, kTop + 32, kLeftX + kLeftWidth - 8, kTop + 32 + 69};
    // The price box makes its own window instead of going through Add, so the hiding and the two
    // registrations are done by hand below. Without them it would stay visible over the payment
    // fields.
    priceBox_.Create(dialog, kPriceBoxId, box);
    ShowWindow(priceBox_.Handle(), SW_HIDE);
    all.push_back(priceBox_.Handle());
    modules->push_back(priceBox_.Handle());
    priceBox_.SetTiers(form_.Wizard().QuantityTiers());
    priceBox_.SetShowWasBought(true);
    // Both callbacks hold this object's address, so it must stay where it is while the price box
    // lives; the deleted copy operations see to that.
    priceBox_.OnChange = [this](const std::string& description, const std::string&) { PriceBoxChange(description); };
    priceBox_.OnSelect = [this] { Recalculate(); };
    Add(all, modules, "STATIC", "", SS_LEFT | SS_NOPREFIX, 0, kModuleDescId, kLeftX + 8, kTop + 106, kLeftWidth - 16,
        40);
    // The asterisk is a control apart from the note's text so that ControlColour can paint it red
    // by its identifier while the note keeps the standard colour.
    boldFont_.Apply(dialog, Add(all, modules, "STATIC", "*", SS_LEFT, 0, kBoughtMarkId, kLeftX + 8, kTop + 152, 8, 14));
    boldFont_.Apply(dialog, Add(all, modules, "STATIC", kBoughtNote, SS_LEFT | SS_NOPREFIX, 0, kBoughtNoteId,
                                kLeftX + 16, kTop + 152, kLeftWidth - 24, 28));

    auto* payment = &paymentControls_;
    boldFont_.Apply(dialog, Add(all, payment, "BUTTON", kPaymentCaption, BS_GROUPBOX, 0, kPaymentGroupId, kLeftX, kTop,
                                kLeftWidth, 188));
    // The pay types are long texts: their list takes the group's whole width, under its label.
    const int labelX = kLeftX + 8, fieldX = kLeftX + 78, fieldWidth = kLeftWidth - 86;
    Add(all, payment, "STATIC", "Pay &Type:", SS_LEFT, 0, kPayTypeId + kLabelOffset, labelX, kTop + 20, 68, 16);
    HWND payType = Add(all, payment, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, kPayTypeId,
                       labelX, kTop + 37, kLeftWidth - 16, 150);
    // The list is unsorted and filled in the order of PayTypes(), so a list index is also an index
    // into the pay types. PayTypeChange relies on this; a sorted style would break it.
    for (const PayTypeEntry& entry : page_.PayTypes())
        SendMessageA(payType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text.c_str()));
    Add(all, payment, "STATIC", "Car&dholder:", SS_LEFT, 0, kCardHolderId + kLabelOffset, labelX, kTop + 75, 68, 16);
    AddEdit(cardHolder_, all, payment, kCardHolderId, fieldX, kTop + 72, fieldWidth, kCardHolderMax, "");
    Add(all, payment, "STATIC", "&Number:", SS_LEFT, 0, kCardNumberId + kLabelOffset, labelX, kTop + 105, 68, 16);
    // The blank among the valid characters lets the number be typed in groups: sixteen digits with
    // three blanks between them fill the limit of 19.
    AddEdit(cardNumber_, all, payment, kCardNumberId, fieldX, kTop + 102, fieldWidth, 19, "1234567890 ");
    Add(all, payment, "STATIC", "&Exp:", SS_LEFT, 0, kCardExpiresId + kLabelOffset, labelX, kTop + 135, 68, 16);
    AddEdit(cardExpires_, all, payment, kCardExpiresId, fieldX, kTop + 132, 44, 4, "1234567890");

    boldFont_.Apply(dialog, Add(all, nullptr, "BUTTON", kTotalsCaption, BS_GROUPBOX, 0, kTotalsGroupId, kRightX, kTop,
                                kRightWidth, 106));
    const char* rows[] = {"Ext. Price:", "Sales Tax:", "Handling:"};
    // Runs parallel to the captions above: entry i of both makes one row. The row labels take 505,
    // 506 and 507, and the rows start at 44, 61 and 78, which is kTop + 20 plus 17 for each row.
    const int amountIds[] = {kExtPriceId, kSalesTaxId, kHandlingId};
    for (int i = 0; i < 3; ++i) {
        Add(all, nullptr, "STATIC", rows[i], SS_LEFT, 0, kExtPriceLabelId + i, kRightX + 8, kTop + 20 + i * 17, 64, 15);
        Add(all, nullptr, "STATIC", "0.00", SS_RIGHT, 0, amountIds[i], kRightX + 72, kTop + 20 + i * 17, 72, 15);
    }
    Add(all, nullptr, "STATIC", "", SS_ETCHEDHORZ, 0, kTotalsRuleId, kRightX + 8, kTop + 73, kRightWidth - 16, 2);
    boldFont_.Apply(dialog, Add(all, nullptr, "STATIC", "Total Due:", SS_LEFT, 0, kTotalDueLabelId, kRightX + 8,
                                kTop + 80, 64, 15));
    boldFont_.Apply(dialog,
                    Add(all, nullptr, "STATIC", "0.00", SS_RIGHT, 0, kTotalDueId, kRightX + 72, kTop + 80, 72, 15));

    boldFont_.Apply(dialog, Add(all, nullptr, "BUTTON", kQuantityCaption, BS_GROUPBOX, 0, kQuantityGroupId, kRightX,
                                kTop + 112, kRightWidth, 76));
    Add(all, nullptr, "STATIC", "&Quantity:", SS_LEFT, 0, kQuantityLabelId, kRightX + 8, kTop + 133, 60, 16);
    AddEdit(quantity_, all, nullptr, kQuantityId, kRightX + 72, kTop + 130, 32, 2, "1234567890");
    // The first text is set before OnChange is connected, so it starts no calculation. It must
    // agree with the "Qty 1" label made above.
    quantity_.SetText("1");
    quantity_.OnChange = [this](TKDWEdit&) { QuantityChange(); };
    HWND pricing = Add(all, nullptr, "BUTTON", "Qu&antity Pricing", BS_PUSHBUTTON | WS_TABSTOP, 0,
                       kQuantityPricingButtonId, kRightX + 8, kTop + 156, kRightWidth - 16, 25);
    // Quantity pricing is off when no tier beyond the first is configured: there is nothing to show.
    const auto& tiers = form_.Wizard().QuantityTiers();
    bool quantityPricing = false;
    for (size_t tier = 1; tier < tiers.size(); ++tier) quantityPricing = quantityPricing || tiers[tier][1] != 0;
    EnableWindow(pricing, quantityPricing);
}

void TOrderPages::FormShow() {
    // The first pay type, applied as if chosen.
    SendMessageA(form_.Control(kPayTypeId), CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the effects of the choice on the card
    // fields have to be applied by this call.
    PayTypeChange();
}

void TOrderPages::ShowSubPage(OrderSubPage subPage) {
    const auto& hide = subPage == OrderSubPage::Modules ? paymentControls_ : modulesControls_;
    const auto& show = subPage == OrderSubPage::Modules ? modulesControls_ : paymentControls_;
    for (HWND control : hide) ShowWindow(control, SW_HIDE);
    for (HWND control : show) ShowWindow(control, SW_SHOW);
    // The loop above has just shown every control of the sub-page, the note and its mark included,
    // so they are hidden again unless FillPriceBox found a reason for them.
    if (subPage == OrderSubPage::Modules && !boughtNoteShown_) {
        ShowWindow(form_.Control(kBoughtNoteId), SW_HIDE);
        ShowWindow(form_.Control(kBoughtMarkId), SW_HIDE);
    }
    subPage_ = subPage;
}

void TOrderPages::FillPriceBox() {
    // The box is filled on the first entry only. Coming back to the sub-page keeps the customer's
    // ticks, adds no item twice and doesn't shift the quantity label a second time.
    if (filled_) return;
    // Recalculate does nothing until this flag is set, so changes made before the items exist
    // cause no calculation.
    filled_ = true;
    TKDWizard& wizard = form_.Wizard();
    boughtNoteShown_ = priceBox_.AddSalesItems(wizard.SalesItems(), wizard.State().ModulesOwned,
                                               wizard.State().ModulesBoughtBefore);
    // The host may name the module the customer asked for: its items start ticked.
    if (moduleNum_ >= 0)
        for (size_t row = 0; row < priceBox_.Count(); ++row)
            if ((priceBox_.Info(row).ModuleSet >> moduleNum_) & 1u) priceBox_.SetTicked(row, true);
    // With a scroll bar the price column moves left; the quantity label stays above it.
    if (priceBox_.Count() > 5) {
        // GetWindowRect answers in screen coordinates, but a child window is placed in its
        // parent's client coordinates, hence the mapping of both corners. The label then moves
        // left by the scroll bar's width at the layout's DPI: if that is 17, a label at 200 goes
        // to 183.
        HWND label = form_.Control(kQuantityNumId);
        RECT r;
        GetWindowRect(label, &r);
        MapWindowPoints(nullptr, form_.Handle(), reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(label, nullptr, r.left - MetricForDpi(SM_CXVSCROLL, LayoutDpi(label)), r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TOrderPages::Enter(OrderSubPage subPage) {
    if (subPage == OrderSubPage::Modules) {
        FillPriceBox();
        // ShowSubPage may have run before the box was filled, when the flag was still false, so
        // the note's visibility is settled again here.
        ShowWindow(form_.Control(kBoughtNoteId), boughtNoteShown_ ? SW_SHOW : SW_HIDE);
        ShowWindow(form_.Control(kBoughtMarkId), boughtNoteShown_ ? SW_SHOW : SW_HIDE);
        Recalculate();
        return;
    }
    const CardFieldTexts card = CardTexts();
    const std::string holder = CardHolderDefault(page_.PayTypeFlags(), card.CardHolder, form_.Wizard().CustomerInfo());
    // The field is written only when the default differs from its contents, which leaves a name
    // already entered, and the caret in it, undisturbed.
    if (holder != card.CardHolder) cardHolder_.SetText(holder);
}

CalendarTime TOrderPages::Today() const { return DecodeDateTime(form_.Wizard().Now()); }

// Collects everything afresh from the controls, the customer page and the configuration, so a
// country or province changed on the customer page counts at the next calculation.
OrderInput TOrderPages::RecalculationInput() const {
    const TKDWizard& wizard = form_.Wizard();
    const ConfigFile& config = wizard.Config();
    OrderInput input;
    for (size_t row : priceBox_.TickedRows())
        input.SelectedRows.push_back({priceBox_.Info(row).TierPrices, priceBox_.Info(row).Taxable});
    input.QuantityText = quantity_.Text();
    input.Tiers = wizard.QuantityTiers();
    input.Tax.TaxMode = static_cast<uint8_t>(config.Number(ConfigField::TaxMode));
    input.Tax.TaxCountryId = static_cast<int16_t>(config.Number(ConfigField::TaxCountryId));
    input.Tax.TaxProvince = config.Text(ConfigField::TaxProvince);
    input.Tax.TaxRate = config.Single(ConfigField::TaxRate);
    const CustomerPage& customer = form_.Customer();
    // With no country selected, the identifier keeps the value that OrderInput starts with.
    if (const auto selected = customer.SelectedCountry()) input.CustomerCountryId = customer.Countries()[*selected].id;
    input.CustomerProvince = customer.Text(CustomerField::Province);
    input.Handling.HandlingBase = config.Single(ConfigField::HandlingBase);
    input.Handling.HandlingPerUnit = config.Single(ConfigField::HandlingPerUnit);
    input.Handling.HandlingSplitPerUnit = config.Single(ConfigField::HandlingSplitPerUnit);
    input.MaxTotalDue = config.Single(ConfigField::MaxTotalDue);
    return input;
}

void TOrderPages::Recalculate() {
    // The flag stops re-entry: writing the corrected quantity below can raise the edit's change
    // event, and QuantityChange returns at once while it is set.
    if (recalculating_ || !filled_) return;
    recalculating_ = true;
    const OrderRecalculation result = RecalculateOrder(RecalculationInput());
    // Kept for CheckPayment, which checks and stores these same amounts, so the order carries the
    // totals last shown.
    amounts_ = result.Amounts;
    SetDlgItemTextA(form_.Handle(), kExtPriceId, FormatMoney(amounts_.ExtPrice).c_str());
    SetDlgItemTextA(form_.Handle(), kSalesTaxId, FormatMoney(amounts_.SalesTax).c_str());
    SetDlgItemTextA(form_.Handle(), kHandlingId, FormatMoney(amounts_.Handling).c_str());
    SetDlgItemTextA(form_.Handle(), kTotalDueId, FormatMoney(amounts_.TotalDue).c_str());
    // A text comes back only when the quantity has to be replaced. The edit, the label above the
    // prices and the price box must then change together, or the prices shown would belong to
    // another quantity than the totals.
    if (result.NewQuantityText) {
        quantity_.SetText(*result.NewQuantityText);
        SetDlgItemTextA(form_.Handle(), kQuantityNumId, ("Qty " + *result.NewQuantityText).c_str());
        priceBox_.SetQuantity(result.Quantity);
    }
    recalculating_ = false;
    // Warnings wait until the amounts are on show and the flag is down, so a change of quantity
    // made after them is calculated normally.
    for (const std::string& warning : result.Warnings) form_.Warn(warning, quantity_.Handle());
}

// Label and price box follow the typed text at once, even before the box is filled, when
// Recalculate returns early. The calculation doesn't use n: it reads the edit's text again and may
// correct it.
void TOrderPages::QuantityChange() {
    if (recalculating_) return;
    const int n = QuantityFromText(quantity_.Text());
    SetDlgItemTextA(form_.Handle(), kQuantityNumId, ("Qty " + std::to_string(n)).c_str());
    priceBox_.SetQuantity(n);
    Recalculate();
}

void TOrderPages::PriceBoxChange(const std::string& description) {
    SetDlgItemTextA(form_.Handle(), kModuleDescId, description.c_str());
}

void TOrderPages::QuantityPricingButtonClick() {
    form_.OpenAside([&] { return ShowQuanSelectForm(form_.Handle(), form_.Wizard()); });
}

CardFieldTexts TOrderPages::CardTexts() const {
    return {cardHolder_.Text(), cardNumber_.Text(), cardExpires_.Text()};
}

void TOrderPages::PayTypeChange() {
    const auto index = SendMessageA(form_.Control(kPayTypeId), CB_GETCURSEL, 0, 0);
    // With nothing selected CB_GETCURSEL gives -1, which as a size_t would be a huge index; the
    // fields then stay as they are.
    if (index == CB_ERR) return;
    const PayTypeEffect effect =
        page_.PayTypeChange(static_cast<size_t>(index), CardTexts(), form_.Wizard().CustomerInfo());
    for (int id : {kCardHolderId, kCardNumberId, kCardExpiresId}) {
        EnableWindow(form_.Control(id), effect.CardFieldsEnabled);
        // A label is found from its field's identifier: the card holder's field is 532, its label
        // 532 + 20 = 552.
        EnableWindow(form_.Control(id + kLabelOffset), effect.CardFieldsEnabled);
    }
    // The current texts went into the call above, and what comes back replaces them all, so the
    // page model decides what survives a change of pay type.
    cardHolder_.SetText(effect.Texts.CardHolder);
    cardNumber_.SetText(effect.Texts.CardNumber);
    cardExpires_.SetText(effect.Texts.CardExpires);
    // Read-only is separate from disabled and covers only the number and the expiry date; the card
    // holder can still be edited while the card fields are enabled.
    SendMessageA(cardNumber_.Handle(), EM_SETREADONLY, effect.CardDataReadOnly, 0);
    SendMessageA(cardExpires_.Handle(), EM_SETREADONLY, effect.CardDataReadOnly, 0);
    // The notice comes last, so the fields behind the box already show the new pay type's state.
    if (effect.Notice) WarningBox(form_.Handle(), *effect.Notice);
}

// The list is built anew at each call, so both checks work on the ticks as they stand at that
// moment.
std::vector<TickedItem> TOrderPages::Ticked() const {
    std::vector<TickedItem> ticked;
    for (size_t row : priceBox_.TickedRows()) {
        const TPriceInfo& info = priceBox_.Info(row);
        ticked.push_back({info.ItemId, priceBox_.Name(row), info.UnitPrice, info.WasBought});
    }
    return ticked;
}

PageCheck TOrderPages::CheckItems() {
    // The quantity goes in as raw text, so that the check judges what was typed and not a number
    // already made from it. A failure names its control by a string, which ControlNamed turns into
    // the window to focus.
    if (const auto failure = page_.CheckItems(quantity_.Text(), Ticked())) {
        form_.Warn(failure->message, ControlNamed(failure->focus));
        return PageCheck::Failed;
    }
    return PageCheck::Passed;
}

PageCheck TOrderPages::CheckPayment() {
    PaymentInput input;
    const CustomerPage& customer = form_.Customer();
    input.EMailAddress = customer.Text(CustomerField::EMailAddress);
    input.FaxNumber = customer.Text(CustomerField::FaxNumber);
    input.Card = CardTexts();
    // Unlike CheckItems, this takes the price box's number, which QuantityChange and Recalculate
    // keep in step with the edit.
    input.Quantity = priceBox_.Quantity();
    input.Ticked = Ticked();
    input.TotalDue = amounts_.TotalDue;
    input.Today = Today();
    const PaymentCheckResult result = page_.CheckPayment(input);
    switch (result.action) {
    case PaymentAction::Fail:
        form_.Warn(result.message, ControlNamed(result.focus));
        return PageCheck::Failed;
    // These outcomes send the customer to another page: the message is shown without a field to
    // focus, and PageCheckOf turns the action into the page flow's result.
    case PaymentAction::ToCustomerPage:
    case PaymentAction::ToModules:
        WarningBox(form_.Handle(), result.message);
        return PageCheckOf(result.action, false);
    case PaymentAction::Confirm: break;
    }
    // The form is hidden while the question is open, so the question is owned by the form's own
    // owner. A refusal brings the form back to the front and stores nothing; after a yes it stays
    // hidden.
    ShowWindow(form_.Handle(), SW_HIDE);
    if (!QuestionBox(GetWindow(form_.Handle(), GW_OWNER), result.message)) {
        ShowWindow(form_.Handle(), SW_SHOW);
        SetForegroundWindow(form_.Handle());
        return PageCheck::Failed;
    }
    // Card texts and date are the ones just checked, not read again, so an order confirmed after
    // midnight still carries the day its card was checked against.
    StoreOrder(form_.Wizard(), page_.BuildPaymentInfo(priceBox_.Quantity(), amounts_, input.Card, input.Today),
               page_.Lines());
    return PageCheckOf(result.action, true);
}

// The names are matched exactly, case included, and must agree with those the page checks return.
// "PaymentFirstField" and "PayType" both mean the pay type list.
HWND TOrderPages::ControlNamed(const std::string& name) const {
    if (name == "PriceBox") return priceBox_.Handle();
    if (name == "PaymentFirstField" || name == "PayType") return form_.Control(kPayTypeId);
    if (name == "Quantity") return quantity_.Handle();
    if (name == "CardHolder") return cardHolder_.Handle();
    if (name == "CardNumber") return cardNumber_.Handle();
    if (name == "CardExpires") return cardExpires_.Handle();
    return nullptr;
}

INT_PTR TOrderPages::ControlColour(HDC dc, HWND control) {
    if (control != form_.Control(kBoughtMarkId)) return 0;
    SetTextColor(dc, kRed);
    SetBkMode(dc, TRANSPARENT);
    // A nonzero result is the brush that Windows paints the label's background with. It is a
    // system brush, so nobody has to delete it.
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

// Only the button and the pay type list are handled here. Changes of the quantity and of the ticks
// arrive through the callbacks set in Create.
bool TOrderPages::Command(int id, int code, HWND) {
    if (id == kQuantityPricingButtonId && code == BN_CLICKED) {
        QuantityPricingButtonClick();
        return true;
    }
    if (id == kPayTypeId && code == CBN_SELCHANGE) {
        PayTypeChange();
        return true;
    }
    return false;
}

}  // namespace kdw

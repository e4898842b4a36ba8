// The ordering wizard's last page: the "Modules" and "Payment" sub-pages, their controls and checks.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/ui/form_building.h"
#include "pricing/price_model.h"
#include "win/ui/kdg_price_box.h"
#include "win/ui/kdw_edit.h"
#include "wizard/order_page.h"
#include "wizard/page_flow.h"

namespace kdw {

class TMainForm;

class TOrderPages {
public:
    // Control identifiers, for the page's own use and for tests that drive it.
    // Every control has its own: GetDlgItem finds a control by it whatever the creation order.
    static constexpr int kTotalsGroupId = 500, kExtPriceId = 501, kSalesTaxId = 502, kHandlingId = 503,
                         kTotalDueId = 504;
    // The totals' row labels 505..507 (in the order of the amounts above), line and total label.
    static constexpr int kExtPriceLabelId = 505, kTotalsRuleId = 508, kTotalDueLabelId = 509;
    static constexpr int kQuantityGroupId = 510, kQuantityId = 511, kQuantityPricingButtonId = 512,
                         kQuantityLabelId = 513;
    static constexpr int kModulesGroupId = 520, kPriceBoxId = 521, kQuantityNumId = 522, kModuleDescId = 523,
                         kBoughtNoteId = 524, kBoughtMarkId = 525;
    static constexpr int kPaymentGroupId = 530, kPayTypeId = 531, kCardHolderId = 532, kCardNumberId = 533,
                         kCardExpiresId = 534;
    static constexpr int kLabelOffset = 20;  // a payment field's label: the field's number + 20 (551..554)

    // moduleNum: the module whose sales items start ticked, or -1.
    TOrderPages(TMainForm& form, int moduleNum);
    TOrderPages(const TOrderPages&) = delete;
    TOrderPages& operator=(const TOrderPages&) = delete;

    // Makes the page's controls, adding each to `pageControls` (shown and hidden with the page).
    void Create(std::vector<HWND>& pageControls);
    // First showing: the first pay type is chosen.
    void FormShow();
    // The page is showing: shows the controls of one sub-page and hides the other's.
    void ShowSubPage(OrderSubPage subPage);
    // The sub-page's entry routine.
    void Enter(OrderSubPage subPage);
    PageCheck CheckItems();
    PageCheck CheckPayment();
    // The amounts for the ticks, quantity, country and province as they stand.
    void Recalculate();

    // The control a page-flow focus name stands for, or NULL.
    HWND ControlNamed(const std::string& name) const;
    // WM_CTLCOLORSTATIC for the page's labels; 0 for controls it does not colour.
    INT_PTR ControlColour(HDC dc, HWND control);
    // WM_COMMAND from the page's controls; false when the command is not the page's.
    bool Command(int id, int code, HWND from);

private:
    HWND Add(std::vector<HWND>& page, std::vector<HWND>* sub, const char* cls, const char* text, DWORD style,
             DWORD exStyle, int id, int x, int y, int width, int height);
    void AddEdit(TKDWEdit& edit, std::vector<HWND>& page, std::vector<HWND>* sub, int id, int x, int y, int width,
                 int maxLength, std::string_view validChars);
    void QuantityChange();
    void QuantityPricingButtonClick();
    void PriceBoxChange(const std::string& description);
    void PayTypeChange();
    void FillPriceBox();
    std::vector<TickedItem> Ticked() const;
    CardFieldTexts CardTexts() const;
    OrderInput RecalculationInput() const;
    CalendarTime Today() const;

    TMainForm& form_;
    int moduleNum_;
    OrderPage page_;
    TKDGPriceBox priceBox_;
    TKDWEdit quantity_, cardHolder_, cardNumber_, cardExpires_;
    std::vector<HWND> modulesControls_, paymentControls_;
    OrderAmounts amounts_;
    OrderSubPage subPage_ = OrderSubPage::Modules;
    bool filled_ = false;
    bool boughtNoteShown_ = false;
    bool recalculating_ = false;
    BoldFont boldFont_;
};

}  // namespace kdw

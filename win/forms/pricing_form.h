// TPricingForm: the sales items with their unit prices and descriptions, read-only, with a way
// to the quantity table.
#pragma once

#include <windows.h>

#include <string>

#include "win/ui/code_built_dialog.h"
#include "win/ui/form_building.h"
#include "win/ui/kdg_price_box.h"

namespace kdw {

class TKDWizard;

class TPricingForm : public TCodeBuiltDialog {
public:
    // Control identifiers, for the dialog's own use and for tests that look at it.
    static constexpr int kGroupId = 101;       // bold group box "PRICING"
    static constexpr int kPriceBoxId = 102;    // the items with their unit prices
    static constexpr int kModuleDescId = 103;  // description of the current row, word-wrapped
    static constexpr int kQuantityPricingButtonId = 104;  // "&Quantity Pricing"
    static constexpr int kOKButtonId = IDOK;              // "&OK"

    static constexpr int kClientWidth = 312, kClientHeight = 240;
    static constexpr int kOKResult = 1;
    static constexpr int kCancelResult = 2;  // Escape or the close box

    explicit TPricingForm(TKDWizard& wizard) : wizard_(wizard) {}

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;
    void PriceBoxChange(const std::string& description);
    void QuantityPricingButtonClick();

    TKDWizard& wizard_;
    bool filled_ = false;  // the price box is filled on the first showing only
    TKDGPriceBox priceBox_;
    BoldFont boldFont_;
};

// The whole of showing the pricing window over `owner`: hourglass while it is made; returns the
// dialog's result (1 for OK).
int ShowPricingForm(HWND owner, TKDWizard& wizard);

}  // namespace kdw

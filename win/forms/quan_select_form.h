// TQuanSelectForm: the four quantity tiers side by side for every sales item, read-only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/ui/code_built_dialog.h"
#include "win/ui/form_building.h"
#include "pricing/price_model.h"
#include "config/sales_item.h"
#include "win/ui/kdg_price_box.h"

namespace kdw {

class TKDWizard;

class TQuanSelectForm : public TCodeBuiltDialog {
public:
    // Control identifiers, for the dialog's own use and for tests that look at it.
    static constexpr int kGroupId = 101;             // bold group box "QUANTITY PRICING"
    static constexpr int kLabelDescriptionId = 102;  // header "Description"
    static constexpr int kPrice1Id = 103;            // tier headers Price1..Price4: 103..106
    static constexpr int kMultiPriceBoxId = 107;
    static constexpr int kOKButtonId = IDOK;  // "&OK": default and cancel button alike

    static constexpr int kClientWidth = 518, kClientHeight = 278;
    // Rows the table shows without scrolling.
    static constexpr int kVisibleRows = 9;
    static constexpr int kOKResult = 1;

    TQuanSelectForm(std::string caption, std::vector<TSalesItem> items, const QuantityTiers& tiers)
        : caption_(std::move(caption)), items_(std::move(items)), tiers_(tiers) {}

    // ShowModal shows the dialog centred over its opener; returns 1.

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;

    std::string caption_;
    std::vector<TSalesItem> items_;
    QuantityTiers tiers_;
    bool shown_ = false;
    TKDGMultiPriceBox multiPriceBox_;
    BoldFont boldFont_;
};

// Opens the quantity table of the wizard's sales items over `owner`: hourglass while it is made.
int ShowQuanSelectForm(HWND owner, TKDWizard& wizard);

}  // namespace kdw

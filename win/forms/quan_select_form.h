// TQuanSelectForm: the four quantity tiers side by side for every sales item, read-only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/forms/form_building.h"
#include "pricing/price_model.h"
#include "config/sales_item.h"
#include "win/ui/kdg_price_box.h"

namespace kdw {

class TKDWizard;

class TQuanSelectForm {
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
    TQuanSelectForm(const TQuanSelectForm&) = delete;
    TQuanSelectForm& operator=(const TQuanSelectForm&) = delete;

    // Shows the dialog modally, centred over `opener` (may be NULL); returns 1.
    int ShowModal(HWND opener);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void FormCreate();
    void FormShow();

    std::string caption_;
    std::vector<TSalesItem> items_;
    QuantityTiers tiers_;
    HWND window_ = nullptr;
    HWND opener_ = nullptr;
    bool shown_ = false;
    TKDGMultiPriceBox multiPriceBox_;
    BoldFont boldFont_;
};

// Opens the quantity table of the wizard's sales items over `owner`: hourglass while it is made.
int ShowQuanSelectForm(HWND owner, TKDWizard& wizard);

}  // namespace kdw

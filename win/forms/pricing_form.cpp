// The pricing dialog: a price box without ticks, the current item's description, and the
// quantity-pricing dialog on request.
#include "win/forms/pricing_form.h"

#include "core/kdw_wizard.h"
#include "win/forms/quan_select_form.h"
#include "pricing/pricing_texts.h"

namespace kdw {

// Builds the dialog's controls, fills the price box at the first showing and then only reacts. A
// row change comes in through OnChange and rewrites the description label; clicks come in through
// Command, which opens the quantity table or closes with a result. The box is filled in FormShow,
// after all controls are made, so a change reported during the fill finds its label.
void TPricingForm::CreateControls() {
    SetWindowTextA(window_, wizard_.Caption().c_str());
    SetClientSize(window_, kClientWidth, kClientHeight);
    HWND group = AddChild(window_, "BUTTON", kPricingGroup, BS_GROUPBOX, 0, kGroupId, 8, 6, 296, 192);
    boldFont_.Apply(window_, group);

    priceBox_.SetShowCheckBox(false);
    priceBox_.SetShowWasBought(false);
    priceBox_.SetTrapTab(ttNone);
    priceBox_.Create(window_, kPriceBoxId, RECT{18, 26, 294, 130});
    const QuantityTiers& tiers = wizard_.QuantityTiers();
    for (int tier = 0; tier < 4; ++tier)
        for (int bound = 0; bound < 2; ++bound)
            priceBox_.SetTierBound(tier, bound, tiers[static_cast<size_t>(tier)][static_cast<size_t>(bound)]);
    priceBox_.OnChange = [this](const std::string& description, const std::string&) { PriceBoxChange(description); };

    AddChild(window_, "STATIC", "", SS_LEFT | SS_NOPREFIX, 0, kModuleDescId, 18, 136, 276, 56);
    AddChild(window_, "BUTTON", kQuantityPricingButton, BS_PUSHBUTTON | WS_TABSTOP, 0, kQuantityPricingButtonId, 8,
             207, 110, 25);
    AddChild(window_, "BUTTON", kOKButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kOKButtonId, 229, 207, 75, 25);
    SendMessageA(window_, DM_SETDEFID, kOKButtonId, 0);
    SetFocus(priceBox_.Handle());
    CentreOnScreen(window_);
}

// The guard keeps a repeated showing from adding the same rows twice, while the arrow cursor is
// restored at every showing.
void TPricingForm::FormShow() {
    if (!filled_) {
        filled_ = true;
        const WizardState& state = wizard_.State();
        priceBox_.AddSalesItems(wizard_.SalesItems(), state.ModulesOwned, state.ModulesBoughtBefore);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TPricingForm::PriceBoxChange(const std::string& description) {
    SetDlgItemTextA(window_, kModuleDescId, description.c_str());
}

// The quantity dialog is modal, so this call returns only after it closes, with the pricing window
// hidden meanwhile. Hiding can pass activation to another window, so the form is brought back to
// the foreground afterwards.
void TPricingForm::QuantityPricingButtonClick() {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ShowWindow(window_, SW_HIDE);
    ShowQuanSelectForm(window_, wizard_);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
}

// Escape and the close box arrive as IDCANCEL with the code BN_CLICKED, which is 0, so they pass
// the first test like real clicks.
bool TPricingForm::Command(int id, int code) {
    if (code != BN_CLICKED) return false;
    switch (id) {
        case kQuantityPricingButtonId: QuantityPricingButtonClick(); return true;
        case kOKButtonId: Close(kOKResult); return true;
        case IDCANCEL: Close(kCancelResult); return true;
        default: return false;
    }
}

int ShowPricingForm(HWND owner, TKDWizard& wizard) {
    return WithHourglass([&] {
        TPricingForm form(wizard);
        return form.ShowModal(owner);
    });
}

}  // namespace kdw

// The quantity-pricing dialog: tier headers over a multi-column price table and OK.
#include "win/forms/quan_select_form.h"

#include "core/kdw_wizard.h"
#include "pricing/price_rows.h"
#include "pricing/pricing_texts.h"
#include "win/ui/window_dpi.h"

namespace kdw {

namespace {

// The table inside the group box, in client pixels; its height is fitted to whole rows.
constexpr int kTableLeft = 18, kTableTop = 44, kTableWidth = 482;
constexpr int kHeaderTop = 26, kHeaderHeight = 16;

}  // namespace

void TQuanSelectForm::CreateControls() {
    SetClientSize(window_, kClientWidth, kClientHeight);
    HWND group = AddChild(window_, "BUTTON", kQuantityPricingGroup, BS_GROUPBOX, 0, kGroupId, 8, 6, 502, 226);
    boldFont_.Apply(window_, group);
    AddChild(window_, "STATIC", kDescriptionHeader, SS_LEFT | SS_NOPREFIX, 0, kLabelDescriptionId, kTableLeft + 3,
             kHeaderTop, 150, kHeaderHeight);
    for (int k = 0; k < 4; ++k)
        AddChild(window_, "STATIC", "", SS_RIGHT | SS_NOPREFIX, 0, kPrice1Id + k, 0, kHeaderTop, 10, kHeaderHeight);
    multiPriceBox_.Create(window_, kMultiPriceBoxId, RECT{kTableLeft, kTableTop, kTableLeft + kTableWidth, kTableTop + 100});
    // Nine whole rows and the list's sunken edge.
    RECT frame{0, 0, 0, kVisibleRows * multiPriceBox_.RowHeight()};
    AdjustWindowRectEx(&frame, 0, FALSE, WS_EX_CLIENTEDGE);
    SetWindowPos(multiPriceBox_.Handle(), nullptr, 0, 0, Scaled(window_, kTableWidth), frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    HWND ok = AddChild(window_, "BUTTON", kOKButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kOKButtonId, 435, 244, 75, 25);
    SendMessageA(window_, DM_SETDEFID, kOKButtonId, 0);
    SetFocus(ok);
}

void TQuanSelectForm::FormShow() {
    CentreOver(window_, Opener());
    SetWindowTextA(window_, caption_.c_str());
    if (!shown_) {
        shown_ = true;
        // Each header stands over its price column: the k-th column ends at the table's right
        // edge less (4 - k) column widths, and the headers are right-aligned, as the prices are.
        // In the window's pixels: the columns' width is measured with the list's font.
        const int w = multiPriceBox_.PriceColumnWidth();
        const int b = Scaled(window_, kTableWidth - 3);
        // A tenth row brings the scroll bar, which takes its width from the columns.
        const int shift = items_.size() > static_cast<size_t>(kVisibleRows)
                              ? MetricForDpi(SM_CXVSCROLL, LayoutDpi(window_))
                              : 0;
        const int left = Scaled(window_, kTableLeft), top = Scaled(window_, kHeaderTop);
        const int height = Scaled(window_, kHeaderTop + kHeaderHeight) - top;
        const std::array<std::string, 4> captions = TierCaptions(tiers_);
        for (int k = 0; k < 4; ++k) {
            HWND header = GetDlgItem(window_, kPrice1Id + k);
            SetWindowTextA(header, captions[static_cast<size_t>(k)].c_str());
            const int right = left + b - (3 - k) * w - shift;
            SetWindowPos(header, nullptr, right - w, top, w, height, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        multiPriceBox_.AddSalesItems(items_);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

bool TQuanSelectForm::Command(int id, int code) {
    // OK is the default and the cancel button: Enter, Escape and the close box all end here.
    if (code != BN_CLICKED || (id != kOKButtonId && id != IDCANCEL)) return false;
    Close(kOKResult);
    return true;
}

int ShowQuanSelectForm(HWND owner, TKDWizard& wizard) {
    return WithHourglass([&] {
        TQuanSelectForm form(wizard.Caption(), wizard.SalesItems(), wizard.QuantityTiers());
        return form.ShowModal(owner);
    });
}

}  // namespace kdw

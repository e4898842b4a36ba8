// TAboutForm: the wizard's about box; besides closing, it offers to download a demo.
#pragma once

#include <windows.h>

#include <string>

#include "win/ui/code_built_dialog.h"
#include "win/ui/form_building.h"

namespace kdw {

struct ConfigFile;

class TAboutForm : public TCodeBuiltDialog {
public:
    // Control identifiers, for the dialog's own use and for tests that look at it.
    static constexpr int kGroupId = 101;         // bold group box: the product name in capitals
    static constexpr int kLogoId = 102;          // the product's picture
    static constexpr int kProductLineId = 103;   // first line of product text
    static constexpr int kVendorLineId = 104;    // second line of product text
    static constexpr int kMoreInfoButtonId = 105;  // "Download &Demo"
    static constexpr int kOKButtonId = IDCANCEL;   // "&OK": the cancel button, Escape presses it

    static constexpr int kClientWidth = 390, kClientHeight = 225;
    static constexpr int kDownloadDemoResult = 1;
    static constexpr int kOKResult = 2;

    TAboutForm(std::string productName, std::string vendorName)
        : productName_(std::move(productName)), vendorName_(std::move(vendorName)) {}

    // ShowModal shows the box centred over its opener: 1 for "Download Demo", 2 for OK or Escape.

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;

    std::string productName_;
    std::string vendorName_;
    BoldFont boldFont_;
};

// The about box for the configured product (its ProductName and VendorName).
int ShowAboutForm(HWND opener, const ConfigFile& config);

}  // namespace kdw

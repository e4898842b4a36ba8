// TAboutForm: the wizard's about box; besides closing, it offers to download a demo.
#pragma once

#include <windows.h>

#include <string>

#include "win/forms/form_building.h"

namespace kdw {

struct ConfigFile;

class TAboutForm {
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
    TAboutForm(const TAboutForm&) = delete;
    TAboutForm& operator=(const TAboutForm&) = delete;

    // Shows the box modally, centred over `opener`: 1 for "Download Demo", 2 for OK or Escape.
    int ShowModal(HWND opener);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void FormShow();

    std::string productName_;
    std::string vendorName_;
    HWND window_ = nullptr;
    HWND opener_ = nullptr;
    BoldFont boldFont_;
};

// The about box for the configured product (its ProductName and VendorName).
int ShowAboutForm(HWND opener, const ConfigFile& config);

}  // namespace kdw

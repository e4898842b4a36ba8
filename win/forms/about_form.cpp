// The about box: product name in a bold frame, a picture, two lines of text, Demo and OK.
#include "win/forms/about_form.h"

#include <cctype>

#include "config/config_file.h"
#include "core/export_frame.h"

namespace kdw {

namespace {

// Builds the about box in code and turns its two buttons into the number that ShowAboutForm
// returns. The product and vendor names are taken from the configuration when the form is
// constructed, and CreateControls puts them into the controls. Command closes the box with 1 for
// the download and 2 for OK; the download itself is left to the caller.
std::string Capitals(std::string text) {
    // toupper is undefined for negative values other than EOF, so a char above 127 must pass
    // through unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void TAboutForm::CreateControls() {
    SetClientSize(window_, kClientWidth, kClientHeight);

    HWND group = AddChild(window_, "BUTTON", Capitals(productName_).c_str(), BS_GROUPBOX, 0, kGroupId, 8, 6, 374,
                          172);
    boldFont_.Apply(window_, group);

    HWND logo = AddChild(window_, "STATIC", "", SS_ICON, 0, kLogoId, 24, 34, 32, 32);
    // LoadIcon with a null instance gives a shared system icon, which must not be destroyed.
    SendMessageA(logo, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_APPLICATION)), 0);

    const std::string productLine = "Ordering wizard for " + productName_;
    // SS_NOPREFIX shows an ampersand in the product name as it is, instead of underlining the next
    // letter.
    AddChild(window_, "STATIC", productLine.c_str(), SS_LEFT | SS_NOPREFIX, 0, kProductLineId, 72, 38, 296, 18);
    AddChild(window_, "STATIC", vendorName_.c_str(), SS_LEFT | SS_NOPREFIX, 0, kVendorLineId, 72, 62, 296, 18);

    AddChild(window_, "BUTTON", "Download &Demo", BS_PUSHBUTTON | WS_TABSTOP, 0, kMoreInfoButtonId, 188, 190, 107,
             25);
    HWND ok = AddChild(window_, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, kOKButtonId, 307, 190, 75, 25);
    // Enter presses OK, never the download.
    SendMessageA(window_, DM_SETDEFID, kOKButtonId, 0);
    SetFocus(ok);
}

void TAboutForm::FormShow() {
    CentreOver(window_, Opener());
    SetWindowTextA(window_, WindowTitle().c_str());
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

bool TAboutForm::Command(int id, int code) {
    // Other notifications, and unknown identifiers below, return false to mark them as not handled
    // here.
    if (code != BN_CLICKED) return false;
    if (id == kMoreInfoButtonId) Close(kDownloadDemoResult);
    else if (id == kOKButtonId) Close(kOKResult);
    else return false;
    return true;
}

int ShowAboutForm(HWND opener, const ConfigFile& config) {
    TAboutForm form(config.Text(ConfigField::ProductName), config.Text(ConfigField::VendorName));
    return form.ShowModal(opener);
}

}  // namespace kdw

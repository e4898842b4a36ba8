// The error report dialog: the report's fields in a bold maroon frame, the support text,
// Print and Close; it beeps once when it first appears.
#include "win/forms/error_form.h"

#include "core/kdw_wizard.h"
#include "win/print/print_error_report.h"
#include "report/error_report_messages.h"
#include "win/ui/visual_styles.h"

namespace kdw {

namespace {

// Layout in client pixels.
constexpr int kFrameX = 8, kFrameY = 6, kFrameWidth = 424, kFrameHeight = 286;
// Labels span 20 to 80, which leaves 6 pixels before the fields at 86. The fields end at 420, 12
// pixels inside the frame's right edge at 432, matching the 12 pixels on the left.
constexpr int kLabelX = 20, kLabelWidth = 60;
constexpr int kFieldX = 86, kFieldWidth = 334, kFieldHeight = 21;
constexpr int kErrorY = 26, kErrorHeight = 66;
// The error box ends at 26 + 66 = 92, 8 pixels above the first field. The four fields start at
// 100, 127, 154 and 181; the last ends at 202, so a taller field or a larger step runs into the
// support text at 210.
constexpr int kFirstFieldY = 100, kFieldStep = 27;
constexpr int kSupportY = 210, kSupportHeight = 74;
constexpr int kButtonY = 302, kButtonWidth = 75, kButtonHeight = 25;

}  // namespace

TErrorForm::TErrorForm(ErrorReportFields fields, std::string caption, PrintTarget target,
                       std::function<void()> beep)
    : fields_(std::move(fields)), caption_(std::move(caption)), target_(std::move(target)), beep_(std::move(beep)) {
    // FormShow calls beep_ without a check, and calling an empty std::function throws, so a
    // default is filled in here.
    if (!beep_) beep_ = [] { MessageBeep(MB_OK); };
}

// Adds one row. The label sits 3 pixels lower than the box to line up with the text inside its
// border. A read-only edit still lets the user select and copy the value, and ES_AUTOHSCROLL lets
// a long one scroll sideways.
void TErrorForm::AddField(const char* label, int labelId, const std::string& value, int id, int y) {
    AddChild(window_, "STATIC", label, SS_LEFT | SS_NOPREFIX, 0, labelId, kLabelX, y + 3, kLabelWidth, 16);
    AddChild(window_, "EDIT", value.c_str(), WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id, kFieldX,
             y, kFieldWidth, kFieldHeight);
}

void TErrorForm::CreateControls() {
    // The beep belongs to this dialog's first appearance, not to its return after printing.
    beepArmed_ = true;
    SetWindowTextA(window_, caption_.c_str());
    SetClientSize(window_, kClientWidth, kClientHeight);

    HWND frame = AddChild(window_, "BUTTON", kErrorFrameCaption, BS_GROUPBOX, 0, kFrameId, kFrameX, kFrameY,
                          kFrameWidth, kFrameHeight);
    DrawClassic(frame);
    boldFont_.Apply(window_, frame);

    AddChild(window_, "STATIC", kErrorLabel, SS_LEFT | SS_NOPREFIX, 0, kLabelErrorId, kLabelX, kErrorY + 3,
             kLabelWidth, 16);
    // Without ES_AUTOHSCROLL a multiline edit wraps long lines at its width, so a vertical scroll
    // bar is enough.
    AddChild(window_, "EDIT", fields_.Error.c_str(), WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY,
             WS_EX_CLIENTEDGE, kErrorId, kFieldX, kErrorY, kFieldWidth, kErrorHeight);
    AddField(kVendorLabel, kLabelVendorId, fields_.Vendor, kVendorId, kFirstFieldY);
    AddField(kProductLabel, kLabelProductId, fields_.Product, kProductId, kFirstFieldY + kFieldStep);
    AddField(kHandlerLabel, kLabelHandlerId, fields_.Handler, kHandlerId, kFirstFieldY + 2 * kFieldStep);
    AddField(kServerLabel, kLabelServerId, fields_.Server, kServerId, kFirstFieldY + 3 * kFieldStep);
    // The support text runs under both columns: 86 + 334 - 20 = 400 pixels wide.
    AddChild(window_, "STATIC", fields_.TechSupport.c_str(), SS_LEFT | SS_NOPREFIX, 0, kTechSupportId, kLabelX,
             kSupportY, kFieldX + kFieldWidth - kLabelX, kSupportHeight);

    // Close ends flush with the frame: 8 + 424 - 75 = 357. Print stands 12 pixels to its left, at
    // 357 - 12 - 75 = 270.
    const int closeX = kFrameX + kFrameWidth - kButtonWidth;
    AddChild(window_, "BUTTON", kErrorPrintButtonCaption, BS_PUSHBUTTON | WS_TABSTOP, 0, kPrintButtonId,
             closeX - 12 - kButtonWidth, kButtonY, kButtonWidth, kButtonHeight);
    HWND close = AddChild(window_, "BUTTON", kErrorCloseButtonCaption, BS_DEFPUSHBUTTON | WS_TABSTOP, 0,
                          kCloseButtonId, closeX, kButtonY, kButtonWidth, kButtonHeight);
    SendMessageA(window_, DM_SETDEFID, kCloseButtonId, 0);
    SetFocus(close);
    // Centring depends on the window's size, so it follows SetClientSize.
    CentreOnScreen(window_);
}

void TErrorForm::FormShow() {
    SetWindowTextA(window_, caption_.c_str());
    if (beepArmed_) {
        // Disarmed before the call, so a FormShow that arrives during the beep stays silent.
        beepArmed_ = false;
        beep_();
    }
    // Posted: the focus moves once the dialog is visible, and Close becomes the default again.
    PostMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window_, kCloseButtonId)), TRUE);
    // ShowErrorForm runs the whole dialog inside WithHourglass, so the arrow is restored here for
    // the user to work with.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TErrorForm::PrintButtonClick() {
    // Prints the same fields and caption that the dialog shows, so paper and screen agree.
    PrintAside(window_, [&] { PrintErrorReport(window_, fields_, caption_, target_); });
}

bool TErrorForm::Command(int id, int code) {
    if (code != BN_CLICKED) return false;
    if (id == kPrintButtonId) PrintButtonClick();
    else if (id == kCloseButtonId) Close(kCloseResult);
    else return false;
    return true;
}

// Passes each message on with the frame's identifier; the return value and result are those of
// ColourFrameCaption.
bool TErrorForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    return ColourFrameCaption(window_, kFrameId, message, wParam, lParam, result);
}

int ShowErrorForm(HWND owner, const TKDWizard& wizard, const std::string& errorText, const std::string& errorHandler,
                  const PrintTarget& target) {
    // The report fields are gathered inside the hourglass as well, before the form opens. The form
    // is a local object that outlives the modal loop and is destroyed once its result is known.
    return WithHourglass([&] {
        TErrorForm form(MakeErrorReportFields(wizard, errorText, errorHandler), wizard.Caption(), target);
        return form.ShowModal(owner);
    });
}

}  // namespace kdw

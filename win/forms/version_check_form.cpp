// The version check's progress window.
#include "win/forms/version_check_form.h"

#include "common/format.h"
#include "core/export_frame.h"
#include "core/library_version.h"
#include "update/version_check_texts.h"

namespace kdw {

namespace vt = version_text;

namespace {

// Puts a window around a VersionExchange: the exchange supplies the connection settings, and its
// outcome becomes the modal result. Messages go to TExchangeForm first, and the caption colouring
// sees only those it leaves unhandled.
TServerConnectionSettings VersionConnection(const VersionExchange& exchange) {
    return ExchangeConnection(exchange, VersionGiveUpNotice(), UnableToConnectMessage(kWizardDisplayName, vt::kKindName));
}

}  // namespace

TVersionCheckForm::TVersionCheckForm(VersionExchange& exchange)
    : TExchangeForm(exchange, VersionConnection(exchange)) {}

void TVersionCheckForm::CreateControls() {
    SetWindowTextA(window_, WindowTitle().c_str());
    SetClientSize(window_, 380, 250);
    HWND frame = AddChild(window_, "BUTTON", vt::kFrameCaption, BS_GROUPBOX, 0, kFrameId, 8, 6, 364, 200);
    DrawClassic(frame);
    boldFont_.Apply(window_, frame);
    // The memo is a child of the window, not of the frame, so it is placed by hand: 18 to 362
    // across lies 10 inside the frame's 8 to 372.
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kMemoId, 18, 26, 344, 170));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 216, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
}

void TVersionCheckForm::FormShow() {
    SetWindowTextA(window_, WindowTitle().c_str());
    // RunVersionExchange shows this form inside WithHourglass, so the arrow is set once the window
    // appears.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

int TVersionCheckForm::EndResult() const {
    // IDOK means only that a reply came, not that a newer version exists.
    return exchange_.Outcome().End == VersionEnd::Replied ? IDOK : IDCANCEL;
}

bool TVersionCheckForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    if (TExchangeForm::Message(message, wParam, lParam, result)) return true;
    return ColourFrameCaption(window_, kFrameId, message, wParam, lParam, result);
}

}  // namespace kdw

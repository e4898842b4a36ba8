// The version check's progress window.
#include "win/forms/version_check_form.h"

#include "common/format.h"
#include "core/library_version.h"
#include "update/version_check_texts.h"
#include "win/forms/exchange_window.h"

namespace kdw {

namespace vt = version_text;

namespace {

TServerConnectionSettings VersionConnection(const VersionExchange& exchange) {
    return ExchangeConnection(exchange, VersionGiveUpNotice(), UnableToConnectMessage(kWizardDisplayName, vt::kKindName));
}

}  // namespace

TVersionCheckForm::TVersionCheckForm(VersionExchange& exchange)
    : exchange_(exchange), connection_(*this, *this, VersionConnection(exchange)) {}

TVersionCheckForm::~TVersionCheckForm() = default;

void TVersionCheckForm::CreateControls() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetClientSize(window_, 380, 250);
    HWND frame = AddChild(window_, "BUTTON", vt::kFrameCaption, BS_GROUPBOX, 0, kFrameId, 8, 6, 364, 200);
    DrawClassic(frame);
    boldFont_.Apply(window_, frame);
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kMemoId, 18, 26, 344, 170));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 216, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
}

void TVersionCheckForm::FormShow() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TVersionCheckForm::ConnectionMade() {
    exchange_.Connected(connection_.ServerAddress(), connection_.Attempt());
    Pump();
}

void TVersionCheckForm::BytesReceived(std::span<const uint8_t> bytes) {
    exchange_.Received(bytes);
    Pump();
}

void TVersionCheckForm::ConnectionLost() {
    exchange_.ConnectionLost();
    Pump();
}

bool TVersionCheckForm::ExchangeTimedOut() {
    exchange_.ReplyTimedOut();
    Pump();
    return true;
}

void TVersionCheckForm::GiveUp(std::string_view message) {
    exchange_.GiveUp(message);
    Pump();
}

void TVersionCheckForm::Pump() {
    if (!PumpExchange(exchange_, *this, connection_, [](bool) {}, pumping_, finished_)) return;
    ShowWindow(window_, SW_HIDE);
    Close(exchange_.Outcome().End == VersionEnd::Replied ? IDOK : IDCANCEL);
}

bool TVersionCheckForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    connection_.Cancel();
    exchange_.Cancel();
    Pump();
    return true;
}

bool TVersionCheckForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    if (connection_.FormMessage(message, result)) return true;
    return ColourFrameCaption(window_, kFrameId, message, wParam, lParam, result);
}

void TVersionCheckForm::Destroy() {
    connection_.Close();
    // A window kept after its exchange ended may outlive the exchange: it is not touched.
    if (!finished_) exchange_.Cancel();
}

}  // namespace kdw

// The online order transaction window.
#include "win/forms/order_transaction_form.h"

#include "common/format.h"
#include "core/library_version.h"
#include "win/forms/exchange_window.h"
#include "win/ui/form_building.h"
#include "wizard/transaction_texts.h"

namespace kdw {

namespace tt = transaction_text;

namespace {

constexpr int kMemoId = 100;
constexpr UINT_PTR kPollTimerId = 1;

TServerConnectionSettings TransactionConnection(const OrderExchange& exchange) {
    return ExchangeConnection(exchange, Format(tt::kUploadFailed, {std::string(kWizardDisplayName)}),
                              UnableToConnectMessage(kWizardDisplayName, tt::kKindName));
}

}  // namespace

TOrderTransactionForm::TOrderTransactionForm(OrderExchange& exchange)
    : exchange_(exchange), connection_(*this, *this, TransactionConnection(exchange)) {}

TOrderTransactionForm::~TOrderTransactionForm() = default;

void TOrderTransactionForm::CreateControls() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetClientSize(window_, 380, 250);
    AddChild(window_, "BUTTON", tt::kFrameCaption, BS_GROUPBOX, 0, -1, 8, 6, 364, 200);
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kMemoId, 18, 26, 344, 170));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 216, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
}

void TOrderTransactionForm::FormShow() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

void TOrderTransactionForm::ConnectionMade() {
    exchange_.Connected(connection_.ServerAddress(), connection_.Attempt());
    Pump();
}

void TOrderTransactionForm::BytesReceived(std::span<const uint8_t> bytes) {
    exchange_.Received(bytes);
    Pump();
}

void TOrderTransactionForm::ConnectionLost() {
    exchange_.ConnectionLost();
    Pump();
}

bool TOrderTransactionForm::ExchangeTimedOut() {
    exchange_.ReplyTimedOut();
    Pump();
    return true;
}

void TOrderTransactionForm::GiveUp(std::string_view message) {
    exchange_.GiveUp(message);
    Pump();
}

void TOrderTransactionForm::Pump() {
    if (!PumpExchange(exchange_, *this, connection_, [this](bool start) { PollTimer(start); }, pumping_, finished_))
        return;
    ShowWindow(window_, SW_HIDE);
    const OrderEnd end = exchange_.Outcome().End;
    Close(end == OrderEnd::Receipt || end == OrderEnd::Accepted ? IDOK : IDCANCEL);
}

void TOrderTransactionForm::PollTimer(bool start) {
    if (!window_) return;
    if (start) SetTimer(window_, kPollTimerId, ApprovalPollMillis(), nullptr);
    else KillTimer(window_, kPollTimerId);
}

bool TOrderTransactionForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    connection_.Cancel();
    exchange_.Cancel();
    Pump();
    return true;
}

bool TOrderTransactionForm::Message(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    if (connection_.FormMessage(message, result)) return true;
    if (message != WM_TIMER || wParam != kPollTimerId) return false;
    PollTimer(false);
    exchange_.PollTick();
    Pump();
    result = TRUE;
    return true;
}

void TOrderTransactionForm::Destroy() {
    PollTimer(false);
    connection_.Close();
    // A window closed some other way ends the exchange as Cancel does: the order stays stored.
    // A window kept after its exchange ended may outlive the exchange: it is not touched.
    if (!finished_) exchange_.Cancel();
}

}  // namespace kdw

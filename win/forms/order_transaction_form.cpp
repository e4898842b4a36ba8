// The online order transaction window.
#include "win/forms/order_transaction_form.h"

#include "common/format.h"
#include "core/export_frame.h"
#include "core/library_version.h"
#include "win/ui/form_building.h"
#include "wizard/transaction_texts.h"

namespace kdw {

namespace tt = transaction_text;

namespace {

// Puts an order exchange behind a log memo and a Cancel button and drives it with a poll timer.
// The constructor hands the base class the connection settings once; after that each timer tick is
// passed to the exchange and followed by a pump, and the way the exchange ended decides the modal
// result.
constexpr int kMemoId = 100;
constexpr UINT_PTR kPollTimerId = 1;

TServerConnectionSettings TransactionConnection(const OrderExchange& exchange) {
    return ExchangeConnection(exchange, Format(tt::kUploadFailed, {std::string(kWizardDisplayName)}),
                              UnableToConnectMessage(kWizardDisplayName, tt::kKindName));
}

}  // namespace

TOrderTransactionForm::TOrderTransactionForm(OrderExchange& exchange)
    : TExchangeForm(exchange, TransactionConnection(exchange)) {}

void TOrderTransactionForm::CreateControls() {
    SetWindowTextA(window_, WindowTitle().c_str());
    SetClientSize(window_, 380, 250);
    AddChild(window_, "BUTTON", tt::kFrameCaption, BS_GROUPBOX, 0, -1, 8, 6, 364, 200);
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kMemoId, 18, 26, 344, 170));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 216, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
}

void TOrderTransactionForm::FormShow() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

// Two ends count as success, Receipt and Accepted; any other end gives IDCANCEL.
int TOrderTransactionForm::EndResult() const {
    const OrderEnd end = exchange_.Outcome().End;
    return end == OrderEnd::Receipt || end == OrderEnd::Accepted ? IDOK : IDCANCEL;
}

// Without a window SetTimer would ignore kPollTimerId and pick its own id, which Message would not
// recognise, hence the early return.
void TOrderTransactionForm::PollTimer(bool start) {
    if (!window_) return;
    if (start) SetTimer(window_, kPollTimerId, ApprovalPollMillis(), nullptr);
    else KillTimer(window_, kPollTimerId);
}

bool TOrderTransactionForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    if (TExchangeForm::Message(message, wParam, lParam, result)) return true;
    if (message != WM_TIMER || wParam != kPollTimerId) return false;
    // A Windows timer repeats until it is killed. Stopping it before the tick makes each wait a
    // single shot, so a slow PollTick is not followed by a queued second one.
    PollTimer(false);
    exchange_.PollTick();
    Pump();
    result = TRUE;
    return true;
}

}  // namespace kdw

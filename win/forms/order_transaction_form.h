// TOrderTransactionForm: the small modal progress window of one online order transaction. It
// connects to the vendor's order server and moves bytes and timer ticks between the connection
// and the transaction's exchange (OrderExchange), which decides everything; it ends once the
// exchange ended, and the flow that runs it shows the outcome.
#pragma once

#include <windows.h>

#include "exchange/order_exchange.h"
#include "win/forms/exchange_window.h"

namespace kdw {

// How often the form polls while it waits for the approval: two seconds (approval_poll.cpp).
// Only the tests' own build of the DLL links a shorter one; no setting of a vendor or user
// can change it.
UINT ApprovalPollMillis();

class TOrderTransactionForm : public TExchangeForm<OrderExchange> {
public:
    explicit TOrderTransactionForm(OrderExchange& exchange);

private:
    void CreateControls() override;
    void FormShow() override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    int EndResult() const override;
    void PollTimer(bool start) override;
};

}  // namespace kdw

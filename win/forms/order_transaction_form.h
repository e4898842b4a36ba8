// TOrderTransactionForm: the small modal progress window of one online order transaction. It
// connects to the vendor's order server and moves bytes and timer ticks between the connection
// and the transaction's exchange (OrderExchange), which decides everything; it ends once the
// exchange ended, and the flow that runs it shows the outcome.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "exchange/order_exchange.h"
#include "win/forms/progress_form.h"
#include "win/net/server_connection.h"

namespace kdw {

// How often the form polls while it waits for the approval: two seconds (approval_poll.cpp).
// Only the tests' own build of the DLL links a shorter one; no setting of a vendor or user
// can change it.
UINT ApprovalPollMillis();

class TOrderTransactionForm : public TProgressForm, private ServerConnectionUser {
public:
    explicit TOrderTransactionForm(OrderExchange& exchange);
    ~TOrderTransactionForm() override;

    // The connection gave up (no server reachable, the connect timed out): the exchange says
    // what becomes of the order once the window closed.
    void GiveUp(std::string_view message) override;

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void Destroy() override;

    // ServerConnectionUser
    void ConnectionMade() override;
    void BytesReceived(std::span<const uint8_t> bytes) override;
    void ConnectionLost() override;
    bool ExchangeTimedOut() override;

    // Applies what the exchange asks for, and closes the window once it ended.
    void Pump();
    void PollTimer(bool start);

    OrderExchange& exchange_;
    TServerConnection connection_;
    bool pumping_ = false;
    bool finished_ = false;
};

}  // namespace kdw

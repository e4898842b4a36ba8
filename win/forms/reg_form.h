// TRegForm: one online order transaction with the vendor's order server in a small modal
// progress window: connect, send the order (or ask for the status of an order that awaits its
// approval), poll until the payment is approved, then write the receipt and finish the order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "win/forms/progress_form.h"
#include "win/net/server_connection.h"

namespace kdw {

// The modal results of the transaction.
enum : int { rfCompleted = IDOK, rfFailed = IDCANCEL, rfErrorReport = IDABORT };

// How often the form polls while it waits for the approval: two seconds (approval_poll.cpp).
// Only the tests' own build of the DLL links a shorter one; no setting of a vendor or user
// can change it.
UINT ApprovalPollMillis();

class TRegForm : public TProgressForm, private ServerConnectionUser {
public:
    explicit TRegForm(TKDWizard& wizard);
    ~TRegForm() override;

    // The server's error report after the result rfErrorReport.
    const TErrorReport& ServerError() const { return serverError_; }

    // Every way the exchange gives up tells the customer what becomes of the order.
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

    bool UploadOrder();
    bool RequestStatus(uint8_t firstRequest);
    bool SendToken(uint8_t type, const std::vector<uint8_t>& data);
    void HandleReply(const TNetToken& token);
    void HandleWaitNotice();
    void HandleReceipt(const TReceiptData& reply);
    void CompleteOrder(const TReceiptData& reply);
    void HandleMessage(const TServerMessage& message);
    void HandleErrorReport(const TErrorReport& report);
    void PollTick();
    void StartTimer();
    void StopTimer();
    void Finish(int result);

    TKDWizard& wizard_;
    std::string password_;
    TServerConnection connection_;
    NetTokenReceiver receiver_;
    int ticks_ = 0;
    int waitNotices_ = 0;
    int32_t reference1_ = 0;
    int32_t reference2_ = 0;
    std::string referenceText_;
    bool surveySent_ = false;
    bool finished_ = false;
    TErrorReport serverError_;
};

// Runs one transaction modally over `owner`; returns its result (rfCompleted, rfFailed or
// rfErrorReport), after showing a server's error report with the error report form.
int RunRegForm(HWND owner, TKDWizard& wizard);

}  // namespace kdw

// TFtpCheckForm: the version check's exchange with the vendor's order server in a small modal
// progress window: connect, send the version request, wait for the one reply and end with it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "core/kdw_wizard.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "win/forms/progress_form.h"
#include "win/net/server_connection.h"
#include "win/ui/form_building.h"

namespace kdw {

// The modal results of the exchange.
enum : int { cfReplied = IDOK, cfFailed = IDCANCEL, cfErrorReport = IDABORT };

class TFtpCheckForm : public TProgressForm, private ServerConnectionUser {
public:
    // Control identifiers, for the form's own use and for tests that look at it.
    static constexpr int kMemoId = 100;
    static constexpr int kFrameId = 101;  // group box "CHECKING VERSION", bold maroon caption

    explicit TFtpCheckForm(TKDWizard& wizard);
    ~TFtpCheckForm() override;

    // The version reply after the result cfReplied.
    const TVersionReply& Reply() const { return reply_; }
    // The server's error report after the result cfErrorReport.
    const TErrorReport& ServerError() const { return serverError_; }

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

    void HandleReply(const TNetToken& token);
    void Finish(int result);

    TKDWizard& wizard_;
    std::string password_;
    TServerConnection connection_;
    bool finished_ = false;
    NetTokenReceiver receiver_;
    BoldFont boldFont_;
    TVersionReply reply_;
    TErrorReport serverError_;
};

}  // namespace kdw

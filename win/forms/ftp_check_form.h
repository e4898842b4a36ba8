// TFtpCheckForm: the version check's exchange with the vendor's order server in a small modal
// progress window: connect, send the version request, wait for the one reply and end with it.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "win/forms/progress_form.h"
#include "win/net/net_client.h"
#include "win/ui/form_building.h"

namespace kdw {

// The modal results of the exchange.
enum : int { cfReplied = IDOK, cfFailed = IDCANCEL, cfErrorReport = IDABORT };

class TFtpCheckForm : public TProgressForm {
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

    void CreateClient();
    void ConnectNext();
    void Connected();
    void SendPending();
    void ReadReplies();
    void HandleReply(const TNetToken& token);
    void CloseExchange();
    void Finish(int result);

    TKDWizard& wizard_;
    std::string password_;
    std::unique_ptr<TKDGNetClient> client_;
    std::vector<std::string> servers_;
    int attempt_ = 0;
    bool connected_ = false;
    bool painted_ = false;
    bool finished_ = false;
    std::array<uint8_t, kNetTokenHeaderSize> currentHeader_{};
    NetTokenSender sender_;
    NetTokenReceiver receiver_;
    BoldFont boldFont_;
    TVersionReply reply_;
    TErrorReport serverError_;
};

}  // namespace kdw

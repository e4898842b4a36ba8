// TVersionCheckForm: the small modal progress window of the version check. It connects to the
// vendor's order server and moves bytes between the connection and the check's exchange
// (VersionExchange), which decides everything; it ends once the exchange ended, and the flow
// that runs it shows the outcome.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "exchange/version_exchange.h"
#include "win/forms/progress_form.h"
#include "win/net/server_connection.h"
#include "win/ui/form_building.h"

namespace kdw {

class TVersionCheckForm : public TProgressForm, private ServerConnectionUser {
public:
    // Control identifiers, for the form's own use and for tests that look at it.
    static constexpr int kMemoId = 100;
    static constexpr int kFrameId = 101;  // group box "CHECKING VERSION", bold maroon caption

    explicit TVersionCheckForm(VersionExchange& exchange);
    ~TVersionCheckForm() override;

    // The connection gave up (no server reachable, the connect timed out).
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

    VersionExchange& exchange_;
    TServerConnection connection_;
    BoldFont boldFont_;
    bool pumping_ = false;
    bool finished_ = false;
};

}  // namespace kdw

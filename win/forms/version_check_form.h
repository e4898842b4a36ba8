// TVersionCheckForm: the small modal progress window of the version check. It connects to the
// vendor's order server and moves bytes between the connection and the check's exchange
// (VersionExchange), which decides everything; it ends once the exchange ended, and the flow
// that runs it shows the outcome.
#pragma once

#include <windows.h>

#include "exchange/version_exchange.h"
#include "win/forms/exchange_window.h"
#include "win/ui/form_building.h"

namespace kdw {

class TVersionCheckForm : public TExchangeForm<VersionExchange> {
public:
    // Control identifiers, for the form's own use and for tests that look at it.
    static constexpr int kMemoId = 100;
    static constexpr int kFrameId = 101;  // group box "CHECKING VERSION", bold maroon caption

    explicit TVersionCheckForm(VersionExchange& exchange);

private:
    void CreateControls() override;
    void FormShow() override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    int EndResult() const override;

    BoldFont boldFont_;
};

}  // namespace kdw

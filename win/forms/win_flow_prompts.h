// WinFlowPrompts: the flows' questions, warnings and forms answered with the library's windows,
// all owned by the window the export was called over.
#pragma once

#include <windows.h>

#include <memory>

#include "core/kdw_wizard.h"
#include "flows/flow_prompts.h"
#include "win/forms/progress_form.h"

namespace kdw {

class WinFlowPrompts : public FlowPrompts {
public:
    WinFlowPrompts(HWND owner, TKDWizard& wizard) : owner_(owner), wizard_(wizard) {}

    bool Ask(const std::string& question) override;
    void Warn(const std::string& text) override;
    void RunOrderExchange(OrderExchange& exchange) override;
    void RunVersionExchange(VersionExchange& exchange) override;
    void ShowErrorReport(const TErrorReport& report) override;
    bool PrintOrderForm() override;
    std::optional<std::string> ChooseReceiptCopy() override;
    bool SendMail(const std::vector<std::string>& bodyLines) override;
    bool Download(const UpdateDownload& download) override;
    std::string LocalDateTime() override;

private:
    HWND owner_;
    TKDWizard& wizard_;
    // The window of the exchange that ended last stays, hidden, until the next one or the end of
    // the flow: the flow's boxes about the outcome come while it still exists as it ended.
    std::unique_ptr<TProgressForm> endedWindow_;
};

}  // namespace kdw

// The report's windows on Windows: the abort dialog with the hourglass while it opens, and
// the warning box.
#pragma once

#include <windows.h>

#include <memory>

#include "win/print/abort_form.h"
#include "report/report_canvas.h"
#include "report/report_user_interface.h"

namespace kdw {

class WinReportWindows : public ReportUserInterface {
public:
    // The abort dialog's button abandons the canvas's job. Both must outlive this object.
    WinReportWindows(HWND owner, ReportCanvas& canvas);
    ~WinReportWindows() override;

    void ShowProgress(const std::string& frameCaption, const std::string& document, const std::string& printer) override;
    void ShowPage(const std::string& frameCaption) override;
    void CloseProgress() override;
    void Warn(const std::string& message) override;

    // The open abort dialog, or none.
    TAbortForm* AbortForm() const { return form_ && form_->Open() ? form_.get() : nullptr; }

private:
    HWND owner_;
    ReportCanvas& canvas_;
    std::unique_ptr<TAbortForm> form_;
};

}  // namespace kdw

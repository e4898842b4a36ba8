// The abort dialog's life around a print job, and the report's warning.
#include "win/print/win_report_windows.h"

#include "win/ui/message_box.h"

namespace kdw {

WinReportWindows::WinReportWindows(HWND owner, ReportCanvas& canvas) : owner_(owner), canvas_(canvas) {}

WinReportWindows::~WinReportWindows() = default;

void WinReportWindows::ShowProgress(const std::string& frameCaption, const std::string& document,
                                    const std::string& printer) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    form_ = std::make_unique<TAbortForm>(owner_, [this] {
        if (canvas_.Printing()) canvas_.AbortDocument();
    });
    form_->Show(frameCaption, document, printer);
    form_->ProcessMessages();
}

void WinReportWindows::ShowPage(const std::string& frameCaption) {
    if (!form_) return;
    form_->SetFrameCaption(frameCaption);
    // Between pages the user gets a chance to press Abort.
    form_->ProcessMessages();
}

void WinReportWindows::CloseProgress() {
    form_.reset();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void WinReportWindows::Warn(const std::string& message) {
    WarningBox(AbortForm() ? AbortForm()->Handle() : owner_, message);
}

}  // namespace kdw

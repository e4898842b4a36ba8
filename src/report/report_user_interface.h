// The windows a report shows while it prints: the abort dialog (document, printer, page) and
// the "Tab does not exist!" warning. The Windows front end shows real windows; tests record.
#pragma once

#include <string>

namespace kdw {

class ReportUserInterface {
public:
    virtual ~ReportUserInterface() = default;

    // Shows the abort dialog without waiting for it: frame caption, document title and printer.
    virtual void ShowProgress(const std::string& frameCaption, const std::string& document,
                              const std::string& printer) = 0;
    // A new page: the frame caption changes. Pending input is handled here, so the dialog's
    // Abort button works between pages.
    virtual void ShowPage(const std::string& frameCaption) = 0;
    // Closes the abort dialog (if it is still open) and restores the normal cursor.
    virtual void CloseProgress() = 0;
    // Sounds the default beep and shows the message.
    virtual void Warn(const std::string& message) = 0;
};

}  // namespace kdw

// TAbortForm: the small non-modal dialog shown while a report prints. It names the document,
// the printer and the page, and its Abort button stops the printout.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "win/ui/code_built_dialog.h"

namespace kdw {

class TAbortForm : public TCodeBuiltDialog {
public:
    // Control identifiers, for the dialog's own use and for tests that look at it.
    static constexpr int kFrameId = 101;          // group box "PRINTING" / "PRINTING - Page %d"
    static constexpr int kDocumentLabelId = 102;  // "Doc:"
    static constexpr int kDocumentId = 103;       // read-only edit: the document title
    static constexpr int kPrinterLabelId = 104;   // "Printer:"
    static constexpr int kPrinterNameId = 105;    // read-only edit: device " to " PORT
    static constexpr int kAbortButtonId = 106;    // "&Abort"

    // Creates the dialog, hidden, titled with the wizard caption and centred on the screen.
    // The Abort button sets Aborted, runs abortJob and closes the dialog.
    TAbortForm(HWND owner, std::function<void()> abortJob);

    // Fills the texts, shows the dialog without waiting and paints it at once.
    void Show(const std::string& frameCaption, const std::string& document, const std::string& printer);
    void SetFrameCaption(const std::string& caption);
    // Handles the input that is waiting (among it a click on Abort) and returns.
    // Open() stays true until the user aborts or the report closes the dialog.
    void ProcessMessages();

private:
    void CreateControls() override;
    bool Command(int id, int code) override;
    void AbortClick();

    std::function<void()> abortJob_;
};

}  // namespace kdw

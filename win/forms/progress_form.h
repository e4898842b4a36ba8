// TProgressForm: what the progress dialogs share on top of the dialog base: the log memo the
// connection routines write to, the next attempt posted to itself, giving up with a warning, and
// the warning for socket failures no caller catches while the form is open.
#pragma once

#include <windows.h>

#include <string_view>

#include "win/net/application_errors.h"
#include "win/net/connection_report.h"
#include "win/ui/code_built_dialog.h"

namespace kdw {

// Appends one line "INFO:<tab>text" or "ERROR:<tab>text" to the memo.
void LogLine(HWND memo, TLogKind kind, std::string_view text);
// Appends a line as it is (an empty one between attempts).
void AppendMemoLine(HWND memo, std::string_view line);
// The lines logged into the memo (not the rows a word-wrapping memo shows).
int MemoLineCount(HWND memo);

class TProgressForm : public TCodeBuiltDialog, public ConnectionReport {
public:
    // Shows the form modally over `opener`; socket failures that reach no caller meanwhile are
    // shown in a warning box over it.
    int ShowModal(HWND opener = nullptr);

    void Log(TLogKind kind, std::string_view text) override;
    void LogBlankLine() override;
    int LoggedLines() const override;
    void ConnectNextLater() override;
    // Hides the form, shows the message in the warning box over the form's owner and ends the
    // form with Cancel (2).
    void GiveUp(std::string_view message) override;

protected:
    // The multi-line edit that shows the log; made by the form in CreateControls.
    void SetLogMemo(HWND memo) { memo_ = memo; }
    HWND LogMemo() const { return memo_; }

private:
    HWND memo_ = nullptr;
};

}  // namespace kdw

// The progress dialogs' log memo, their connection report and their warnings.
#include "win/forms/progress_form.h"

#include <string>

#include "win/net/sock_types.h"
#include "win/ui/message_box.h"

namespace kdw {

// Lines are separated by CR LF with none after the last one, so that the memo's line count is
// the number of lines logged.
void AppendMemoLine(HWND memo, std::string_view line) {
    if (!memo) return;
    const int length = GetWindowTextLengthA(memo);
    std::string text = length > 0 ? "\r\n" : "";
    text.append(line);
    SendMessageA(memo, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    SendMessageA(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Lines as logged: a word-wrapping memo shows more rows than that, so its own row count will
// not do.
int MemoLineCount(HWND memo) {
    if (!memo) return 0;
    const int length = GetWindowTextLengthA(memo);
    if (length == 0) return 0;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(memo, text.data(), length + 1);
    int lines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    return lines;
}

void LogLine(HWND memo, TLogKind kind, std::string_view text) { AppendMemoLine(memo, LogLineText(kind, text)); }

int TProgressForm::ShowModal(HWND opener) {
    TApplicationExceptionHandler previous = SetApplicationExceptionHandler(
        [this](TComponent*, std::string_view message) { WarningBox(window_ ? window_ : Opener(), message); });
    struct Restore {
        TApplicationExceptionHandler& previous;
        ~Restore() { SetApplicationExceptionHandler(std::move(previous)); }
    } restore{previous};
    return TCodeBuiltDialog::ShowModal(opener);
}

void TProgressForm::Log(TLogKind kind, std::string_view text) { LogLine(memo_, kind, text); }

void TProgressForm::LogBlankLine() { AppendMemoLine(memo_, ""); }

int TProgressForm::LoggedLines() const { return MemoLineCount(memo_); }

void TProgressForm::ConnectNextLater() {
    if (window_) PostMessageA(window_, WM_CONNECTNEXT, 0, 0);
}

void TProgressForm::GiveUp(std::string_view message) {
    ShowWindow(window_, SW_HIDE);
    // The form is hidden: the box belongs to the window the form belongs to.
    WarningBox(GetWindow(window_, GW_OWNER), message);
    Close(IDCANCEL);
}

}  // namespace kdw

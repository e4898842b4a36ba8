// Connection routines shared by the progress dialogs.
#include "win/net/connection_routines.h"

#include <algorithm>

#include "core/library_version.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace {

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

}  // namespace

void LogLine(HWND memo, TLogKind kind, std::string_view text) { AppendMemoLine(memo, LogLineText(kind, text)); }

void ConnectNextServer(HWND /*form*/, HWND memo, TKDGNetClient& client, std::string_view kindName, int& attempt,
                       int seconds, uint16_t port, std::vector<std::string>& servers) {
    const std::optional<TConnectAttempt> next = TakeNextServer(servers, attempt, seconds, port, GetTickCount());
    if (!next) return;
    client.SetAddress(next->Address);
    client.SetPort(next->Port);
    client.SetTimeOut(next->TimeOut);
    if (MemoLineCount(memo) > 1) AppendMemoLine(memo, "");
    LogLine(memo, lkInfo, ConnectingLogText(kindName, attempt));
    LogLine(memo, lkInfo, WaitNoticeLogText(seconds));
    client.Open(&TStreamSocket::Create);
}

bool HandleConnect(HWND form, HWND memo, TKDGNetClient& client, std::string_view kindName,
                   std::span<uint8_t> currentHeader, bool& connected, int attempt, std::vector<std::string>& servers) {
    if (client.Connected()) {
        servers.clear();
        LogLine(memo, lkInfo, ConnectedLogText(kindName, attempt));
        connected = true;
        std::fill(currentHeader.begin(), currentHeader.end(), uint8_t{0});
        return true;
    }
    LogLine(memo, lkError, UnableToConnectLogText(kindName, attempt));
    if (AfterFailure(servers) == afGiveUp) AbortConnection(form, client, UnableToConnectMessage(kWizardDisplayName, kindName));
    else PostMessageA(form, WM_CONNECTNEXT, 0, 0);
    return false;
}

void HandleTimeOut(HWND form, HWND memo, TKDGNetClient& client, std::string_view failureMessage,
                   std::vector<std::string>& servers) {
    if (client.Socket()) client.Socket()->Close();
    LogLine(memo, lkError, kTimedOutLogText);
    if (AfterFailure(servers) == afGiveUp) AbortConnection(form, client, failureMessage);
    else PostMessageA(form, WM_CONNECTNEXT, 0, 0);
}

void AbortConnection(HWND form, TKDGNetClient& client, std::string_view message) {
    if (client.Connected()) client.Close();
    ShowWindow(form, SW_HIDE);
    // The form is hidden: the box belongs to the window the form belongs to.
    WarningBox(GetWindow(form, GW_OWNER), message);
    EndDialog(form, IDCANCEL);
}

}  // namespace kdw

// The test progress dialog: a log memo and a Cancel button, with a net client of its own.
#include "net_progress_dialog.h"

#include "common/format.h"
#include "common/text.h"
#include "core/library_version.h"
#include "net/net_address.h"
#include "win/net/connection_routines.h"
#include "win/ui/form_building.h"

namespace kdw::test {

// Hosts the connection routines in a real modal form and keeps what happened for the tests to read
// once it has closed. The first paint posts WM_CONNECTNEXT, whose handler hands the dialog, the
// client and the server list to ConnectNextServer. From then on the client's events drive it: an
// accepted connect closes the form with IDOK, while a disconnect or the Cancel button closes it
// with IDCANCEL. The attempt number and the server list are shared with the routines, which change
// them in place.
TNetProgressDialog::TNetProgressDialog(TNetProgressOptions options) : options_(std::move(options)) {}

void TNetProgressDialog::CreateControls() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetClientSize(window_, 360, 228);
    // The memo is registered before the client is created, because the client's handlers log into
    // it.
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kProgressMemoId, 9, 10, 342, 172));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 276, 192, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
    CreateClient();
}

void TNetProgressDialog::CreateClient() {
    client_ = std::make_unique<TKDGNetClient>();
    client_->OnInfo = [this](TSockCtrl& sender, TSockInfo info, TSocketBase*) {
        // A dotted address needs no lookup, so the line appears only for host names such as
        // localhost.
        if (info == siLookup && !IsDottedAddress(sender.Address())) Log(lkInfo, "DNS Lookup: Resolving Domain Name");
        if (info == siConnecting) attempted_.push_back(sender.Address());
    };
    client_->OnConnect = [this](TSockCtrl&, TSocketBase* socket) {
        // Noted before HandleConnect decides what comes next, so the error of the last server is
        // kept too.
        if (socket->LastError() != 0) connectErrors_.push_back(socket->LastError());
        if (HandleConnect(*this, *client_, options_.KindName, attempt_, options_.Servers,
                          UnableToConnectMessage(kWizardDisplayName, options_.KindName))) {
            // Set before the client is closed, so a handler that runs during the close already
            // sees the connected state.
            connected_ = true;
            client_->Close();
            Close(IDOK);
        }
    };
    // Like the real dialogs, a reader is attached: closing lets it take what is waiting.
    client_->OnRead = [](TSockCtrl&, TSocketBase* socket) {
        char buffer[256];
        while (socket->Receive(buffer, sizeof buffer) > 0) {
        }
    };
    client_->OnTimeOut = [this](TSockCtrl& sender, TSocketBase*) {
        // A time-out is passed on only when the client's address is dotted or a connection was
        // made. With a host name and no connection yet, it is ignored.
        if (IsDottedAddress(sender.Address()) || connected_)
            HandleTimeOut(*this, *client_, options_.FailureMessage, options_.Servers);
    };
    client_->OnDisconnect = [this](TSockCtrl&, TSocketBase*) {
        Log(lkInfo, Format("Disconnected from %s Server #%d", {options_.KindName, static_cast<long long>(attempt_)}));
        Close(IDCANCEL);
    };
}

void TNetProgressDialog::ConnectNext() {
    try {
        ConnectNextServer(*this, *client_, options_.KindName, attempt_, options_.TimeOut, options_.Port,
                          options_.Servers);
    } catch (...) {
        // Not caught by the routine: the application's error box shows it, the form stays.
        HandleApplicationException(client_.get());
    }
}

bool TNetProgressDialog::Command(int id, int) {
    if (id != IDCANCEL) return false;
    client_->SetCancelled(true);
    Close(IDCANCEL);
    return true;
}

bool TNetProgressDialog::Message(UINT message, WPARAM, LPARAM, INT_PTR& result) {
    if (message == WM_PAINT && !painted_) {
        // The flag lets only the first paint start the attempts; later repaints change nothing.
        // Posting instead of connecting here lets this paint finish first.
        painted_ = true;
        connected_ = false;
        attempt_ = 0;
        PostMessageA(window_, WM_CONNECTNEXT, 0, 0);
        return false;  // the dialog paints itself
    }
    if (message != WM_CONNECTNEXT) return false;
    ConnectNext();
    result = TRUE;
    return true;
}

void TNetProgressDialog::Destroy() {
    HWND memo = LogMemo();
    const int length = GetWindowTextLengthA(memo);
    // One byte more than the text length leaves room for the terminator, which the resize below
    // drops again. An empty memo gives a one-byte buffer and then an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(memo, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    logLines_ = SplitLines(text);
    // The client ends with the window, although the dialog object lives on to answer the tests'
    // questions.
    client_.reset();
}

}  // namespace kdw::test

// The mail progress window.
#include "win/forms/smtp_form.h"

#include <algorithm>
#include <new>

#include "common/format.h"
#include "core/library_version.h"
#include "mail/smtp_texts.h"
#include "net/net_address.h"
#include "win/forms/smtp_client.h"
#include "win/net/connection_routines.h"
#include "win/ui/form_building.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace mt = mail_text;

namespace {

constexpr int kMemoId = 100;
constexpr size_t kReadPiece = 255;

std::string FailureMessage() { return Format(mt::kSendFailed, {std::string(kWizardDisplayName)}); }

}  // namespace

TSMTPForm::TSMTPForm(TKDGSMTPClient& client, uint16_t port)
    : client_(client), port_(port), servers_(client.Addresses()) {}

TSMTPForm::~TSMTPForm() = default;

void TSMTPForm::CreateControls() {
    SetClientSize(window_, 380, 250);
    AddChild(window_, "BUTTON", client_.Caption().c_str(), BS_GROUPBOX, 0, -1, 8, 6, 364, 200);
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kMemoId, 18, 26, 344, 170));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 216, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
}

void TSMTPForm::FormShow() { SetWindowTextA(window_, WizardCaption().c_str()); }

void TSMTPForm::CreateClient() {
    net_ = std::make_unique<TKDGNetClient>();
    net_->OnInfo = [this](TSockCtrl& sender, TSockInfo info, TSocketBase*) {
        if (info == siLookup && !IsDottedAddress(sender.Address())) Log(lkInfo, mt::kLookupLog);
    };
    net_->OnConnect = [this](TSockCtrl&, TSocketBase*) {
        if (HandleConnect(*this, *net_, mt::kKindName, {}, connected_, attempt_, servers_)) Connected();
    };
    net_->OnTimeOut = [this](TSockCtrl& sender, TSocketBase*) {
        if (!finished_ && (IsDottedAddress(sender.Address()) || connected_))
            HandleTimeOut(*this, *net_, FailureMessage(), servers_);
    };
    net_->OnDisconnect = [this](TSockCtrl&, TSocketBase*) {
        if (finished_) return;
        Log(lkInfo, Format(mt::kDisconnectedLog, {std::string(mt::kKindName), static_cast<long long>(attempt_)}));
        // The user hears why the mail stays kept, instead of a window that just vanishes.
        Fail(mt::kServerClosed);
    };
    net_->OnWrite = [this](TSockCtrl&, TSocketBase* socket) {
        if (socket == net_->Socket()) SendPending();
    };
    net_->OnRead = [this](TSockCtrl&, TSocketBase*) { ReadReplies(); };
}

void TSMTPForm::ConnectNext() {
    try {
        ConnectNextServer(*this, *net_, mt::kKindName, attempt_, client_.TimeOut(), port_, servers_);
    } catch (...) {
        // A failed lookup is the application's error box; the form stays until it is cancelled.
        HandleApplicationException(net_.get());
    }
}

void TSMTPForm::Connected() {
    // Every connection starts the dialogue afresh: the greeting, whatever its code, brings HELO.
    dialogue_ = std::make_unique<SmtpDialogue>(client_.Message(), net_->LocalHostName());
    sender_.Release();
    waiting_.clear();
    net_->StartTimeOut();
}

void TSMTPForm::ReadReplies() {
    char buffer[kReadPiece];
    while (!finished_ && dialogue_ && net_->Socket()) {
        const int got = net_->Socket()->Receive(buffer, static_cast<int>(sizeof buffer));
        if (got <= 0) return;
        const int step = dialogue_->Step();
        dialogue_->Feed(std::string_view(buffer, static_cast<size_t>(got)));
        // A reply handled restarts the wait for the next one; bytes that end no reply do not.
        if (dialogue_->Step() != step) net_->StartTimeOut();
        Proceed();
    }
}

void TSMTPForm::Proceed() {
    switch (dialogue_->Outcome()) {
    case SmtpOutcome::Failed: return Fail(dialogue_->FailureText());
    case SmtpOutcome::Accepted:
        finished_ = true;
        ShowWindow(window_, SW_HIDE);
        if (client_.OnAccepted) client_.OnAccepted(client_);
        if (net_->Connected()) net_->Close();
        return Finish(IDOK);
    case SmtpOutcome::Running: break;
    }
    waiting_ += dialogue_->TakeOutput();
    if (sender_.Remaining() == 0 && !waiting_.empty()) {
        try {
            sender_.Start(std::vector<uint8_t>(waiting_.begin(), waiting_.end()));
        } catch (const std::bad_alloc&) {
            finished_ = true;
            return AbortConnection(*this, *net_, mt::kMemoryError);
        }
        waiting_.clear();
        SendPending();
    }
}

void TSMTPForm::SendPending() {
    TSocketBase* socket = net_->Socket();
    if (!socket || finished_) return;
    while (sender_.Remaining() > 0) {
        const std::span<const uint8_t> chunk = sender_.NextChunk(sender_.Remaining());
        const int sent = socket->Send(chunk.data(), static_cast<int>(chunk.size()));
        sender_.Sent(static_cast<size_t>(std::max(0, sent)));
        if (sent <= 0) return;  // the rest follows on OnWrite
    }
    if (!waiting_.empty()) Proceed();
}

void TSMTPForm::GiveUp(std::string_view message) {
    finished_ = true;
    if (net_) net_->StopTimeOut();
    TProgressForm::GiveUp(message);
}

void TSMTPForm::Fail(const std::string& text) {
    finished_ = true;
    ShowWindow(window_, SW_HIDE);
    WarningBox(GetWindow(window_, GW_OWNER), text);
    if (net_->Connected()) net_->Close();
    Finish(IDCANCEL);
}

void TSMTPForm::Finish(int result) {
    finished_ = true;
    if (net_) net_->StopTimeOut();
    sender_.Release();
    Close(result);
}

bool TSMTPForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    // Ends a wait of the net client (a lookup); the form ends at once.
    if (net_) {
        net_->SetCancelled(true);
        if (net_->Connected()) net_->Close();
    }
    Finish(IDCANCEL);
    return true;
}

bool TSMTPForm::Message(UINT message, WPARAM, LPARAM, INT_PTR& result) {
    if (message == WM_PAINT && !painted_) {
        painted_ = true;
        connected_ = false;
        attempt_ = 0;
        CreateClient();
        PostMessageA(window_, WM_CONNECTNEXT, 0, 0);
        return false;
    }
    if (message != WM_CONNECTNEXT || finished_) return false;
    ConnectNext();
    result = TRUE;
    return true;
}

void TSMTPForm::Destroy() {
    finished_ = true;
    net_.reset();
}

}  // namespace kdw

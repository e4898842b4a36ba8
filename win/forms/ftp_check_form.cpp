// The version check's progress window.
#include "win/forms/ftp_check_form.h"

#include <algorithm>

#include "common/format.h"
#include "common/text.h"
#include "core/library_version.h"
#include "net/net_address.h"
#include "update/version_check_texts.h"
#include "update/version_request.h"
#include "win/net/connection_routines.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace vt = version_text;

namespace {

std::string FailureMessage() { return Format(vt::kCheckFailed, {std::string(kWizardDisplayName)}); }

// The configured order servers, blank lines left out.
std::vector<std::string> VersionServers(const TKDWizard& wizard) {
    std::vector<std::string> servers = wizard.ServerList();
    std::erase_if(servers, [](const std::string& s) { return Trim(s).empty(); });
    return servers;
}

}  // namespace

TFtpCheckForm::TFtpCheckForm(TKDWizard& wizard)
    : wizard_(wizard),
      password_(wizard.Config().Text(ConfigField::TransactionPassword)),
      servers_(VersionServers(wizard)),
      receiver_(kVersionReplyTypes, password_) {}

TFtpCheckForm::~TFtpCheckForm() = default;

void TFtpCheckForm::CreateControls() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetClientSize(window_, 380, 250);
    HWND frame = AddChild(window_, "BUTTON", vt::kFrameCaption, BS_GROUPBOX, 0, kFrameId, 8, 6, 364, 200);
    DrawClassic(frame);
    boldFont_.Apply(window_, frame);
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kMemoId, 18, 26, 344, 170));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 216, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
    CreateClient();
}

void TFtpCheckForm::FormShow() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TFtpCheckForm::CreateClient() {
    client_ = std::make_unique<TKDGNetClient>();
    client_->OnInfo = [this](TSockCtrl& sender, TSockInfo info, TSocketBase*) {
        if (info == siLookup && !IsDottedAddress(sender.Address())) Log(lkInfo, vt::kLookupLog);
    };
    client_->OnConnect = [this](TSockCtrl&, TSocketBase*) {
        if (HandleConnect(*this, *client_, vt::kKindName, currentHeader_, connected_, attempt_, servers_)) Connected();
    };
    client_->OnTimeOut = [this](TSockCtrl& sender, TSocketBase*) {
        // While a host name is still being looked up, the lookup's own end decides.
        if (!finished_ && (IsDottedAddress(sender.Address()) || connected_))
            HandleTimeOut(*this, *client_, FailureMessage(), servers_);
    };
    client_->OnDisconnect = [this](TSockCtrl&, TSocketBase*) {
        // A reply the server sent just before it closed is still taken.
        ReadReplies();
        if (finished_) return;
        Log(lkInfo, Format(vt::kDisconnectedLog, {std::string(vt::kKindName), static_cast<long long>(attempt_)}));
        CloseExchange();
        Finish(cfFailed);
    };
    client_->OnWrite = [this](TSockCtrl&, TSocketBase* socket) {
        if (socket == client_->Socket() && sender_.Remaining() > 0) SendPending();
    };
    client_->OnRead = [this](TSockCtrl&, TSocketBase*) { ReadReplies(); };
}

void TFtpCheckForm::ConnectNext() {
    try {
        ConnectNextServer(*this, *client_, vt::kKindName, attempt_,
                          static_cast<int>(wizard_.Config().Number(ConfigField::ServerTimeOut)),
                          static_cast<uint16_t>(wizard_.Config().Number(ConfigField::OrderServerPort)), servers_);
    } catch (...) {
        // A failed lookup is the application's error box; the form stays until it is cancelled.
        HandleApplicationException(client_.get());
    }
}

void TFtpCheckForm::Connected() {
    wizard_.SetLastServer(client_->Address());
    Log(lkInfo, Format(vt::kUploadingLog, {std::string(vt::kUploadingWhat)}));
    try {
        const auto productCode = static_cast<int32_t>(wizard_.Config().Number(ConfigField::ProductCode));
        sender_.Start(BuildNetToken(MakeNetTokenHeader(ntVersionRequest, productCode), password_,
                                    BuildVersionRequest(wizard_).Encode()));
        SendPending();
    } catch (const ENetTokenError& e) {
        AbortConnection(*this, *client_, e.what());
        return;
    }
    receiver_.Reset();
}

void TFtpCheckForm::SendPending() {
    TSocketBase* socket = client_->Socket();
    if (!socket) return;
    const std::span<const uint8_t> chunk = sender_.NextChunk(sender_.Remaining());
    sender_.Sent(static_cast<size_t>(std::max(0, socket->Send(chunk.data(), static_cast<int>(chunk.size())))));
}

void TFtpCheckForm::ReadReplies() {
    try {
        uint8_t buffer[1024];
        while (!finished_ && client_->Socket() && client_->Connected()) {
            const size_t wanted = std::min(receiver_.Wanted(), sizeof buffer);
            const int got = client_->Socket()->Receive(buffer, static_cast<int>(wanted));
            if (got <= 0) return;
            receiver_.Feed(std::span<const uint8_t>(buffer, static_cast<size_t>(got)));
            if (receiver_.Complete()) HandleReply(receiver_.Take());
        }
    } catch (const ENetTokenError& e) {
        AbortConnection(*this, *client_, e.what());
    }
}

void TFtpCheckForm::HandleReply(const TNetToken& token) {
    Log(lkInfo, vt::kDownloadingLog);
    switch (token.Header.Type) {
    case ntVersionReply:
        reply_ = TVersionReply::Decode(token.Payload);
        ShowWindow(window_, SW_HIDE);
        CloseExchange();
        Finish(cfReplied);
        break;
    case ntMessage: {
        const TServerMessage message = TServerMessage::Decode(token.Payload);
        ShowWindow(window_, SW_HIDE);
        CloseExchange();
        finished_ = true;
        WarningBox(Opener(), message.Text);
        Finish(cfFailed);
        break;
    }
    case ntErrorReport:
        serverError_ = TErrorReport::Decode(token.Payload);
        CloseExchange();
        Finish(cfErrorReport);
        break;
    default: break;
    }
}

void TFtpCheckForm::GiveUp(std::string_view message) {
    finished_ = true;
    TProgressForm::GiveUp(message);
}

void TFtpCheckForm::CloseExchange() {
    sender_.Release();
    receiver_.Reset();
    if (client_ && client_->Connected()) client_->Close();
}

void TFtpCheckForm::Finish(int result) {
    finished_ = true;
    Close(result);
}

bool TFtpCheckForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    client_->SetCancelled(true);
    CloseExchange();
    Finish(cfFailed);
    return true;
}

bool TFtpCheckForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    if (message == WM_PAINT && !painted_) {
        painted_ = true;
        connected_ = false;
        attempt_ = 0;
        PostMessageA(window_, WM_CONNECTNEXT, 0, 0);
        return false;
    }
    if (ColourFrameCaption(window_, kFrameId, message, wParam, lParam, result)) return true;
    if (message != WM_CONNECTNEXT) return false;
    ConnectNext();
    result = TRUE;
    return true;
}

void TFtpCheckForm::Destroy() { client_.reset(); }

}  // namespace kdw

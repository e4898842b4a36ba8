// The mail progress window.
#include "win/forms/smtp_form.h"

#include <new>

#include "common/format.h"
#include "core/export_frame.h"
#include "core/library_version.h"
#include "mail/smtp_texts.h"
#include "win/forms/smtp_client.h"
#include "win/ui/form_building.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace mt = mail_text;

namespace {

constexpr int kMemoId = 100;
constexpr size_t kReadPiece = 255;

std::string FailureMessage() { return Format(mt::kSendFailed, {std::string(kWizardDisplayName)}); }

TServerConnectionSettings MailConnection(const TKDGSMTPClient& client, uint16_t port) {
    TServerConnectionSettings settings;
    settings.KindName = mt::kKindName;
    settings.Servers = client.Addresses();
    settings.Port = port;
    settings.TimeOutSeconds = client.TimeOut();
    settings.TimedOutMessage = FailureMessage();
    settings.UnreachableMessage = UnableToConnectMessage(kWizardDisplayName, mt::kKindName);
    settings.ReadPiece = kReadPiece;
    return settings;
}

}  // namespace

TSMTPForm::TSMTPForm(TKDGSMTPClient& client, uint16_t port)
    : client_(client), connection_(*this, *this, MailConnection(client, port)) {}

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

void TSMTPForm::FormShow() { SetWindowTextA(window_, WindowTitle().c_str()); }

void TSMTPForm::ConnectionMade() {
    // Every connection starts the dialogue afresh: the greeting, whatever its code, brings HELO.
    dialogue_ = std::make_unique<SmtpDialogue>(client_.Message(), connection_.LocalHostName(), client_.Submission());
    tlsRequested_ = false;
    connection_.StartReplyTimeOut();
}

void TSMTPForm::BytesReceived(std::span<const uint8_t> bytes) {
    if (finished_ || !dialogue_) return;
    const int step = dialogue_->Step();
    dialogue_->Feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A reply handled restarts the wait for the next one; bytes that end no reply do not.
    if (dialogue_->Step() != step) connection_.StartReplyTimeOut();
    Proceed();
}

void TSMTPForm::TlsStarted() {
    if (finished_ || !dialogue_) return;
    dialogue_->TlsStarted();
    connection_.StartReplyTimeOut();
    Proceed();
}

void TSMTPForm::ConnectionLost() {
    // The user hears why the mail stays kept, instead of a window that just vanishes.
    if (!finished_) Fail(mt::kServerClosed);
}

void TSMTPForm::Proceed() {
    switch (dialogue_->Outcome()) {
    case SmtpOutcome::Failed: return Fail(dialogue_->FailureText());
    case SmtpOutcome::Accepted:
        finished_ = true;
        ShowWindow(window_, SW_HIDE);
        if (client_.OnAccepted) client_.OnAccepted(client_);
        connection_.Close();
        return Finish(IDOK);
    case SmtpOutcome::Running: break;
    }
    try {
        connection_.Send(dialogue_->TakeOutput());
    } catch (const std::bad_alloc&) {
        finished_ = true;
        connection_.Abort(mt::kMemoryError);
        return;
    }
    // The server agreed to STARTTLS: the connection secures itself and TlsStarted goes on. The
    // dialogue has already refused anything the server sent behind its agreement.
    if (dialogue_->AwaitsTls() && !tlsRequested_) {
        tlsRequested_ = true;
        connection_.StartTls(MailTrust());
    }
}

TTlsTrust TSMTPForm::MailTrust() const {
    if (!client_.Pins().empty()) return TTlsTrust::OneOfPins(client_.Pins());
    return TTlsTrust::SystemChain(connection_.ServerAddress());
}

void TSMTPForm::GiveUp(std::string_view message) {
    finished_ = true;
    connection_.Close();
    TProgressForm::GiveUp(message);
}

void TSMTPForm::Fail(const std::string& text) {
    finished_ = true;
    ShowWindow(window_, SW_HIDE);
    connection_.Close();
    WarningBox(GetWindow(window_, GW_OWNER), text);
    Finish(IDCANCEL);
}

void TSMTPForm::Finish(int result) {
    finished_ = true;
    connection_.Close();
    Close(result);
}

bool TSMTPForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    // Ends a wait of the net client (a lookup); the form ends at once.
    connection_.Cancel();
    Finish(IDCANCEL);
    return true;
}

bool TSMTPForm::Message(UINT message, WPARAM, LPARAM, INT_PTR& result) {
    return connection_.FormMessage(message, result);
}

void TSMTPForm::Destroy() {
    finished_ = true;
    connection_.Close();
}

}  // namespace kdw

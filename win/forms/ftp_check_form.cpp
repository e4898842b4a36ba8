// The version check's progress window.
#include "win/forms/ftp_check_form.h"

#include "common/format.h"
#include "common/text.h"
#include "core/library_version.h"
#include "update/version_check_texts.h"
#include "update/version_request.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace vt = version_text;

namespace {

// One text serves both a connection attempt that times out and a connection lost before the check
// has its result.
std::string FailureMessage() { return Format(vt::kCheckFailed, {std::string(kWizardDisplayName)}); }

// The configured order servers, blank lines left out.
std::vector<std::string> VersionServers(const TKDWizard& wizard) {
    std::vector<std::string> servers = wizard.ServerList();
    // Trim is used for the test alone, so a kept name stays exactly as configured: "a", " ", "b"
    // leaves "a", "b" in the same order.
    std::erase_if(servers, [](const std::string& s) { return Trim(s).empty(); });
    return servers;
}

TServerConnectionSettings VersionConnection(const TKDWizard& wizard) {
    TServerConnectionSettings settings;
    settings.KindName = vt::kKindName;
    settings.Servers = VersionServers(wizard);
    settings.Port = static_cast<uint16_t>(wizard.Config().Number(ConfigField::OrderServerPort));
    settings.TimeOutSeconds = static_cast<int>(wizard.Config().Number(ConfigField::ServerTimeOut));
    settings.TimedOutMessage = FailureMessage();
    settings.UnreachableMessage = UnableToConnectMessage(kWizardDisplayName, vt::kKindName);
    return settings;
}

}  // namespace

// Members are initialised in the order the class declares them, so password_ must stay declared
// ahead of receiver_, which is built from it.
TFtpCheckForm::TFtpCheckForm(TKDWizard& wizard)
    : wizard_(wizard),
      password_(wizard.Config().Text(ConfigField::TransactionPassword)),
      connection_(*this, *this, VersionConnection(wizard)),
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
}

void TFtpCheckForm::FormShow() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TFtpCheckForm::ConnectionMade() {
    wizard_.SetLastServer(connection_.ServerAddress());
    Log(lkInfo, Format(vt::kUploadingLog, {std::string(vt::kUploadingWhat)}));
    // Building the request can throw ENetTokenError. The connection is then aborted with that
    // text, and the return skips the reply time-out, as no reply is due.
    try {
        const auto productCode = static_cast<int32_t>(wizard_.Config().Number(ConfigField::ProductCode));
        connection_.Send(BuildNetToken(MakeNetTokenHeader(ntVersionRequest, productCode), password_,
                                       BuildVersionRequest(wizard_).Encode()));
    } catch (const ENetTokenError& e) {
        connection_.Abort(e.what());
        return;
    }
    // Each new connection starts with an empty receiver, so part of a reply from an earlier one
    // cannot be joined to this one.
    receiver_.Reset();
    // A server that takes the request and then says nothing is given up on after the
    // configured time-out, as the transaction does.
    connection_.StartReplyTimeOut();
}

void TFtpCheckForm::BytesReceived(std::span<const uint8_t> bytes) {
    try {
        // Feed returns how many bytes it took and the rest goes round again: if it takes 60 of
        // 100, the next pass starts at byte 60. Once HandleReply has finished the form, bytes left
        // over are dropped.
        while (!finished_ && !bytes.empty()) {
            // The reply is still arriving: its time-out counts from the last bytes.
            connection_.StartReplyTimeOut();
            bytes = bytes.subspan(receiver_.Feed(bytes));
            if (receiver_.Complete()) HandleReply(receiver_.Take());
        }
    } catch (const ENetTokenError& e) {
        connection_.Abort(e.what());
    }
}

void TFtpCheckForm::ConnectionLost() {
    if (finished_) return;
    receiver_.Reset();
    // Said, not just a window that vanishes: the check did not happen.
    GiveUp(FailureMessage());
}

void TFtpCheckForm::HandleReply(const TNetToken& token) {
    Log(lkInfo, vt::kDownloadingLog);
    switch (token.Header.Type) {
    case ntVersionReply:
        // Decoded before the window is hidden and the connection closed: an ENetTokenError thrown
        // here reaches the catch in BytesReceived, which still has an open connection to abort.
        reply_ = TVersionReply::Decode(token.Payload);
        ShowWindow(window_, SW_HIDE);
        connection_.Close();
        Finish(cfReplied);
        break;
    case ntMessage: {
        const TServerMessage message = TServerMessage::Decode(token.Payload);
        ShowWindow(window_, SW_HIDE);
        connection_.Close();
        // Set before the warning, because a modal box keeps dispatching messages: a connection
        // event arriving meanwhile finds the form finished and is ignored.
        finished_ = true;
        WarningBox(Opener(), message.Text);
        Finish(cfFailed);
        break;
    }
    case ntErrorReport:
        serverError_ = TErrorReport::Decode(token.Payload);
        connection_.Close();
        Finish(cfErrorReport);
        break;
    // Another type leaves finished_ false, so the window stays open and goes on waiting.
    default: break;
    }
}

void TFtpCheckForm::GiveUp(std::string_view message) {
    // Raised before the base class acts, so that a ConnectionLost arriving from then on returns at
    // once and the failure is not reported twice.
    finished_ = true;
    TProgressForm::GiveUp(message);
}

void TFtpCheckForm::Finish(int result) {
    finished_ = true;
    Close(result);
}

bool TFtpCheckForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    connection_.Cancel();
    // Cancelling gives the same result as a failed check, so the caller cannot tell the two apart
    // by the result.
    Finish(cfFailed);
    return true;
}

bool TFtpCheckForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    // The connection sees each message first; the caption colouring gets just those it does not
    // take.
    if (connection_.FormMessage(message, result)) return true;
    return ColourFrameCaption(window_, kFrameId, message, wParam, lParam, result);
}

// Covers a window that goes away without a reply; after a reply, HandleReply has already closed
// the connection and this is a repeat.
void TFtpCheckForm::Destroy() { connection_.Close(); }

}  // namespace kdw

// The download window.
#include "win/forms/ftp_form.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "common/format.h"
#include "common/text.h"
#include "core/export_frame.h"
#include "core/library_version.h"
#include "ftp/ftp_progress.h"
#include "ftp/ftp_texts.h"
#include "update/update_texts.h"
#include "win/crypto/update_file_check.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace ft = ftp_text;

namespace {

constexpr size_t kControlReadPiece = kFtpReplyBufferSize;
constexpr int kControlTimeOutSeconds = 10;

std::string FailureMessage() { return Format(ft::kConnectFailed, {std::string(kWizardDisplayName)}); }

TServerConnectionSettings ControlConnection(const FtpDownloadArgs& args, const FtpUrl& url) {
    TServerConnectionSettings settings;
    settings.KindName = ft::kKindName;
    settings.Servers = {url.HostName};
    settings.Port = args.Port;
    settings.TimeOutSeconds = kControlTimeOutSeconds;
    settings.TimedOutMessage = FailureMessage();
    settings.UnreachableMessage = FailureMessage();
    settings.ReadPiece = kControlReadPiece;
    settings.LogsDisconnect = false;  // the dialogue logs it
    return settings;
}

}  // namespace

TFTPForm::TFTPForm(const FtpDownloadArgs& args, FtpUrl url, std::string localPath)
    : args_(args),
      url_(std::move(url)),
      file_(std::move(localPath)),
      connection_(NewConnection()),
      passive_(args_.Passive),
      readBuffer_(reads_.Piece) {}

TFTPForm::~TFTPForm() = default;

std::unique_ptr<TServerConnection> TFTPForm::NewConnection() {
    ServerConnectionUser& user = *this;
    return std::make_unique<TServerConnection>(*this, user, ControlConnection(args_, url_));
}

void TFTPForm::CreateControls() {
    SetClientSize(window_, 380, 262);
    HWND frame = AddChild(window_, "BUTTON", args_.IsSoftware ? ft::kSoftwareCaption : ft::kCaption, BS_GROUPBOX, 0,
                          kFrameId, 8, 6, 364, 212);
    DrawClassic(frame);
    boldFont_.Apply(window_, frame);
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, 0,
                        kMemoId, 18, 26, 344, 150));
    gauge_.Create(window_, kGaugeId, 18, 186, 344, 20);
    gauge_.SetForeColor(TKDWGauge::kDefaultForeColor);
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 228, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
}

void TFTPForm::FormShow() {
    SetWindowTextA(window_, WindowTitle().c_str());
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TFTPForm::CreateDataListener() {
    server_ = std::make_unique<TKDGNetServer>();
    server_->OnAccept = [this](TSockCtrl&, TSocketBase* socket) { DataAccepted(socket); };
    server_->OnRead = [this](TSockCtrl&, TSocketBase* socket) { ReadData(socket, false); };
    server_->OnDisconnect = [this](TSockCtrl&, TSocketBase* socket) { DataClosed(socket); };
}

bool TFTPForm::ExchangeTimedOut() {
    if (finished_) return true;
    // The server's active data connection did not come: the download starts again in passive mode.
    if (dialogue_ && dialogue_->DataConnectionTimedOut()) {
        Proceed();
        return true;
    }
    // During the transfer the count runs from the last data received: a stalled data
    // connection would otherwise hold the window for ever.
    if (!dialogue_ || !dialogue_->TransferStarted()) return false;
    Fail(Format(ft::kDataStalled, {UpperCase(url_.FileName), static_cast<long long>(kControlTimeOutSeconds)}), IDABORT);
    return true;
}

void TFTPForm::ConnectionLost() {
    if (finished_ || !dialogue_) return;
    dialogue_->ControlClosed();
    Proceed();
}

void TFTPForm::ConnectionMade() {
    if (finished_) return;
    FtpDownloadRequest request;
    request.UserName = args_.UserName;
    request.Password = args_.Password;
    request.RemotePath = url_.RemotePath;
    request.FileName = url_.FileName;
    request.DownloadFailureText = args_.DownloadFailureText;
    request.ServerNumber = connection_->Attempt();
    request.DataMode = passive_ ? FtpDataMode::Passive : FtpDataMode::Active;
    request.Tls = args_.Tls;
    tlsRequested_ = false;
    dialogue_ = std::make_unique<FtpDialogue>(std::move(request), *this);
    // A server that never greets or answers must not hold the window for ever.
    connection_->StartReplyTimeOut();
}

void TFTPForm::BytesReceived(std::span<const uint8_t> bytes) {
    if (finished_ || !dialogue_) return;
    dialogue_->Feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    Proceed();
}

void TFTPForm::TlsStarted() {
    if (finished_ || !dialogue_) return;
    dialogue_->TlsStarted();
    Proceed();
}

// The pins when the vendor set any, otherwise the system's check of the certificate for the
// host name of the download address.
TTlsTrust TFTPForm::Trust() const {
    if (!args_.Pins.empty()) return TTlsTrust::OneOfPins(args_.Pins);
    return TTlsTrust::SystemChain(url_.HostName);
}

void TFTPForm::DataAccepted(TSocketBase* socket) {
    // Only the server we talk to may bring the file: any other caller is turned away.
    TSocketBase* control = connection_->Socket();
    const bool fromServer = control && socket->SockAddr().sin_addr.s_addr == control->SockAddr().sin_addr.s_addr;
    if (finished_ || !fromServer || dataSocket_) {
        if (!finished_) Log(lkError, "Refused a data connection from another address");
        socket->Close();
        return;
    }
    dataSocket_ = socket;
    if (dialogue_) dialogue_->DataConnected();
}

void TFTPForm::ReadData(TSocketBase* socket, bool drain) {
    if (finished_ || !dialogue_ || socket != dataSocket_ || (server_ && socket == server_->Socket())) return;
    // One notification takes what the socket holds, up to a bound that keeps the window (its
    // gauge, its Cancel button) answering while a fast server keeps the socket full; a closing
    // connection is read to its end.
    size_t taken = 0;
    do {
        const int got = ReceiveData(socket);
        if (got <= 0) break;
        taken += static_cast<size_t>(got);
        dialogue_->DataReceived(std::span<const uint8_t>(readBuffer_.data(), static_cast<size_t>(got)));
    } while ((drain || taken < reads_.PerNotification) && dialogue_->Outcome() == FtpOutcome::Running);
    // A secured data connection that failed: before its handshake ended it was never made.
    if (passiveData_ && socket == passiveData_->Socket() && !passiveData_->Failure().empty() &&
        dialogue_->Outcome() == FtpOutcome::Running) {
        Log(lkError, passiveData_->Failure());
        if (passiveData_->Secured()) dialogue_->DataBroken(passiveData_->Failure());
        else dialogue_->DataUnreachable(passiveData_->Failure());
    }
    if (taken > 0 && dialogue_->TransferStarted()) {
        connection_->StartReplyTimeOut();  // the data still flows: the count starts again
        ShowProgress();
    }
    Proceed();
}

// The passive connection's bytes through its TLS when it has one; an accepted one's as they came.
int TFTPForm::ReceiveData(TSocketBase* socket) {
    const int size = static_cast<int>(readBuffer_.size());
    if (passiveData_ && socket == passiveData_->Socket()) return passiveData_->Receive(readBuffer_.data(), size);
    return socket->Receive(readBuffer_.data(), size);
}

void TFTPForm::DataClosed(TSocketBase* socket) {
    if (finished_ || !dialogue_ || socket != dataSocket_) return;
    // Bytes that arrived with the close are still to be read.
    ReadData(socket, true);
    dataSocket_ = nullptr;
    if (finished_) return;
    dialogue_->DataEnded();
    Proceed();
}

void TFTPForm::Proceed() {
    if (finished_ || !dialogue_) return;
    for (const std::string& line : dialogue_->TakeLog()) Log(lkInfo, line);
    connection_->Send(dialogue_->TakeOutput());
    if (finished_) return;
    if (dialogue_->TransferStarted() && !timerRunning_) {
        // From here on the data connection carries the download and the control stays quiet;
        // the time-out now waits for data (ReadData starts it again with every piece).
        connection_->StartReplyTimeOut();
        startTicks_ = GetTickCount();
        SizeGauge();
        SetTimer(window_, kProgressTimer, kProgressMillis, nullptr);
        timerRunning_ = true;
    } else if (dialogue_->TransferStarted() && dialogue_->BytesExpected() != gaugeSize_) {
        SizeGauge();  // the size came later, with the answer to SIZE
    } else if (!dialogue_->TransferStarted() && dialogue_->Outcome() == FtpOutcome::Running) {
        connection_->StartReplyTimeOut();
    }
    if (dialogue_->WantsControlClosed()) connection_->Close();
    // The server agreed to AUTH TLS: the connection secures itself and TlsStarted goes on.
    if (dialogue_->AwaitsTls() && !tlsRequested_) {
        tlsRequested_ = true;
        connection_->StartTls(Trust());
    }
    switch (dialogue_->Outcome()) {
    case FtpOutcome::Running: return;
    case FtpOutcome::Completed: return Complete();
    case FtpOutcome::ServerError:
    case FtpOutcome::Failed: return Fail(dialogue_->FailureText(), IDABORT);
    case FtpOutcome::ActiveFailed: return StartPassive();
    case FtpOutcome::Disconnected:
        // The server went before the file was whole: said, not just a window that vanishes.
        return Fail(Format(ft::kClosedEarly, {UpperCase(url_.FileName)}), IDCANCEL);
    }
}

void TFTPForm::SizeGauge() {
    gaugeSize_ = dialogue_->BytesExpected();
    gaugeShift_ = 0;
    while ((gaugeSize_ >> gaugeShift_) > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ++gaugeShift_;
    gauge_.SetMaxValue(static_cast<int32_t>(gaugeSize_ >> gaugeShift_));
}

// The active attempt ended without its data connection: its connection, listener and part file
// go, and a new connection starts the download over in passive mode.
void TFTPForm::StartPassive() {
    if (timerRunning_) KillTimer(window_, kProgressTimer);
    timerRunning_ = false;
    if (server_ && server_->Socket() && server_->Socket()->IsOpen()) server_->Close();
    dataSocket_ = nullptr;
    file_.Discard();
    connection_->Close();
    retired_ = std::move(connection_);
    dialogue_.reset();
    passive_ = true;
    connection_ = NewConnection();
    INT_PTR ignored = 0;
    connection_->FormMessage(WM_PAINT, ignored);  // starts the first attempt as on the first paint
}

void TFTPForm::ShowProgress() {
    if (!dialogue_ || !dialogue_->TransferStarted()) return;
    const FtpProgress progress =
        ProgressOf(dialogue_->BytesReceived(), dialogue_->BytesExpected(), static_cast<DWORD>(GetTickCount() - startTicks_));
    gauge_.SetTextFormat(progress.TextFormat);
    if (progress.MovesGauge) gauge_.SetProgress(static_cast<int32_t>(progress.Position >> gaugeShift_));
}

void TFTPForm::Complete() {
    ShowProgress();
    Stop();
    ShowWindow(window_, SW_HIDE);
    try {
        // The check reads the file through the handle that moves it: no other file can slip in.
        const auto verified = [this](HANDLE file) { return UpdateFileIsSigned(file, *args_.Signature); };
        if (!file_.Keep(args_.Signature ? std::function<bool(HANDLE)>(verified) : nullptr)) {
            WarningBox(GetWindow(window_, GW_OWNER), kUpdateNotVerifiedText);
            return Finish(IDABORT);
        }
    } catch (const std::exception& e) {
        file_.Discard();
        WarningBox(GetWindow(window_, GW_OWNER), e.what());
        return Finish(IDABORT);
    }
    if (args_.ShowResult)
        WarningBox(GetWindow(window_, GW_OWNER),
                   ClosingMessage(file_.FinalPath(), args_.IsSoftware, args_.PostDownloadMessage,
                                  args_.Signature.has_value(), args_.VendorName));
    Finish(IDOK);
}

void TFTPForm::Fail(const std::string& text, int result) {
    Stop();
    file_.Discard();
    ShowWindow(window_, SW_HIDE);
    WarningBox(GetWindow(window_, GW_OWNER), text);
    Finish(result);
}

// Ends the network side: the timer, the listener, the data connection and, after what is still
// to be said (QUIT), the control connection.
void TFTPForm::Stop() {
    finished_ = true;
    if (timerRunning_) KillTimer(window_, kProgressTimer);
    timerRunning_ = false;
    if (server_ && server_->Socket() && server_->Socket()->IsOpen()) server_->Close();
    if (passiveData_) passiveData_->Close();
    dataSocket_ = nullptr;
    connection_->Close();
}

void TFTPForm::GiveUp(std::string_view message) {
    Stop();
    file_.Discard();
    TProgressForm::GiveUp(message);
}

void TFTPForm::Finish(int result) {
    Stop();
    Close(result);
}

bool TFTPForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    // Ends a wait of the net client (a lookup); the form ends at once and the part file goes.
    connection_->Cancel();
    Stop();
    file_.Discard();
    Finish(IDCANCEL);
    return true;
}

bool TFTPForm::Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    if (ColourFrameCaption(window_, kFrameId, message, wParam, lParam, result)) return true;
    if (message == WM_PAINT && !server_) CreateDataListener();
    if (connection_->FormMessage(message, result)) return true;
    if (message != WM_TIMER || wParam != kProgressTimer) return false;
    ShowProgress();
    result = TRUE;
    return true;
}

void TFTPForm::Destroy() {
    Stop();
    file_.Discard();
    server_.reset();
}

TFTPForm::DataAddress TFTPForm::OpenDataListener() {
    TSocketBase* control = connection_->Socket();
    DataAddress data;
    data.LocalAddress = control->LocalAddress();
    // The listener waits on the address the server reached us at, on any free port.
    server_->SetAddress(data.LocalAddress);
    server_->SetPort("0");
    server_->Open();
    data.Port = server_->Socket()->LocalPort();
    // The accepted connection takes the listener's buffer size.
    if (reads_.ReceiveBuffer > 0) server_->Socket()->SetReceiveBufferSize(static_cast<int>(reads_.ReceiveBuffer));
    return data;
}

void TFTPForm::ConnectData(uint16_t port) {
    TSocketBase* control = connection_->Socket();
    passiveData_ = std::make_unique<TFtpPassiveData>(TFtpPassiveData::Events{
        [this](TSocketBase* socket) { ReadData(socket, false); },
        [this](TSocketBase* socket) { DataClosed(socket); },
        [this](int error) {
            if (finished_ || !dialogue_) return;
            dialogue_->DataUnreachable(Format(ft::kSocketError, {static_cast<long long>(error)}));
            Proceed();
        }});
    // The server's peer address, never one its reply names; secured like the control connection.
    std::optional<FtpDataTls> tls;
    if (args_.Tls) tls = FtpDataTls{Trust(), url_.HostName, connection_->TlsCredentials()};
    passiveData_->Open(PeerAddressOf(*control), port, reads_.ReceiveBuffer, std::move(tls));
    dataSocket_ = passiveData_->Socket();
}

void TFTPForm::CreateLocalFile() { file_.Create(); }

void TFTPForm::WriteLocalFile(std::span<const uint8_t> bytes) { file_.Write(bytes); }

void TFTPForm::DiscardLocalFile() { file_.Discard(); }

}  // namespace kdw

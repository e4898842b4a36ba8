// The connection a progress form speaks its exchange over.
#include "win/net/server_connection.h"

#include <exception>

#include "common/format.h"
#include "net/net_address.h"
#include "net/tls_messages.h"
#include "win/net/connection_routines.h"
#include "win/net/sock_types.h"

namespace kdw {

TServerConnection::TServerConnection(ConnectionReport& report, ServerConnectionUser& user,
                                     TServerConnectionSettings settings)
    : report_(report), user_(user), settings_(std::move(settings)), readBuffer_(settings_.ReadPiece) {}

TServerConnection::~TServerConnection() = default;

bool TServerConnection::FormMessage(UINT message, INT_PTR& result) {
    if (message == WM_PAINT && !started_) {
        // The form is on the screen before the first attempt (and its lookup) can hold it up.
        started_ = true;
        report_.ConnectNextLater();
        return false;
    }
    if (message != WM_CONNECTNEXT) return false;
    ConnectNext();
    result = TRUE;
    return true;
}

void TServerConnection::CreateClient() {
    client_ = std::make_unique<TKDGNetClient>();
    client_->OnInfo = [this](TSockCtrl& sender, TSockInfo info, TSocketBase*) {
        if (!ended_ && info == siLookup && !IsDottedAddress(sender.Address())) report_.Log(lkInfo, kLookupLogText);
    };
    client_->OnConnect = [this](TSockCtrl&, TSocketBase*) {
        if (ended_) return;
        // Connecting ends the rotation; a server that then fails its handshake gives way to the rest.
        serversLeft_ = settings_.Servers;
        if (!HandleConnect(*this, *client_, settings_.KindName, attempt_, settings_.Servers,
                           settings_.UnreachableMessage))
            return;
        // Every connection starts its exchange afresh.
        outgoing_.clear();
        heldPlain_.clear();
        tls_.reset();
        tlsOpened_ = tlsFailed_ = false;
        if (settings_.Tls) {
            tlsFromStart_ = true;
            return BeginTls(*settings_.Tls);
        }
        user_.ConnectionMade();
    };
    client_->OnTimeOut = [this](TSockCtrl&, TSocketBase*) { TimedOut(); };
    client_->OnDisconnect = [this](TSockCtrl&, TSocketBase*) { PeerClosed(); };
    client_->OnWrite = [this](TSockCtrl&, TSocketBase* socket) {
        if (ended_ || socket != client_->Socket()) return;
        if (const std::string error = SendQueued(); !error.empty()) Lost(error);
    };
    client_->OnRead = [this](TSockCtrl&, TSocketBase*) { ReadAll(); };
}

void TServerConnection::ConnectNext() {
    if (ended_) return;
    tls_.reset();
    tlsFailed_ = false;
    try {
        if (!client_) CreateClient();
        // Open waits for a host name's lookup: a time-out meanwhile ends that wait, nothing else.
        lookingUp_ = true;
        ConnectNextServer(*this, *client_, settings_.KindName, attempt_, settings_.TimeOutSeconds, settings_.Port,
                          settings_.Servers);
        lookingUp_ = false;
    } catch (const std::exception& e) {
        lookingUp_ = false;
        if (!client_) return Abort(e.what());
        LookupFailed(e.what());
    }
}

// A host that cannot be looked up (or reached to start the connect) is a failed attempt like a
// refused connection: the next server, or the end with none left.
void TServerConnection::LookupFailed(std::string_view error) {
    if (ended_) return;
    report_.Log(lkError, error);
    if (AfterFailure(settings_.Servers) == afGiveUp) Abort(settings_.UnreachableMessage);
    else report_.ConnectNextLater();
}

void TServerConnection::TimedOut() {
    if (ended_ || lookingUp_) return;
    if (tls_ && !tlsOpened_ && !tlsFailed_) return TlsFailed(kTlsTimedOutLogText);
    if (IsConnected() && user_.ExchangeTimedOut()) return;
    HandleTimeOut(*this, *client_, settings_.TimedOutMessage, settings_.Servers);
}

void TServerConnection::ReadAll() {
    while (!ended_ && client_ && client_->Socket() && client_->Connected()) {
        int got = 0;
        try {
            got = client_->Socket()->Receive(readBuffer_.data(), static_cast<int>(readBuffer_.size()));
        } catch (const std::exception& e) {
            return Lost(e.what());
        }
        if (got <= 0) return;
        const std::span<const uint8_t> bytes(readBuffer_.data(), static_cast<size_t>(got));
        if (tls_) TlsReceived(bytes);
        else user_.BytesReceived(bytes);
    }
}

void TServerConnection::PeerClosed() {
    if (ended_) return;
    // What the server said before it closed is still the form's.
    ReadAll();
    if (!ended_ && !tlsFailed_) Lost("");
}

// A broken connection ends as one the server closed: the form decides what that means.
void TServerConnection::Lost(std::string_view error) {
    if (ended_ || tlsFailed_) return;
    // Before its handshake ended, a secured connection is an attempt that failed, not an exchange.
    if (tls_ && !tlsOpened_) return TlsFailed(error.empty() ? std::string_view(kTlsClosedInHandshakeLogText) : error);
    if (!error.empty()) report_.Log(lkError, error);
    if (settings_.LogsDisconnect) report_.Log(lkInfo, DisconnectedLogText(settings_.KindName, attempt_));
    Close();
    user_.ConnectionLost();
}

void TServerConnection::Send(std::span<const uint8_t> bytes) {
    if (ended_ || tlsFailed_) return;
    if (!tls_) return SendRaw(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (tls_->State() == TTlsState::Handshake) {
        heldPlain_.insert(heldPlain_.end(), bytes.begin(), bytes.end());
        return;
    }
    const std::vector<uint8_t> records = tls_->Encrypt(bytes);
    if (tls_->State() == TTlsState::Failed) return Lost(tls_->Failure());
    SendRaw(records);
}

void TServerConnection::SendRaw(const std::vector<uint8_t>& bytes) {
    if (ended_) return;
    outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
    if (const std::string error = SendQueued(); !error.empty()) Lost(error);
}

void TServerConnection::StartTls(const TTlsTrust& trust, std::span<const uint8_t> unread) {
    if (ended_ || tls_ || !IsConnected()) return;
    tlsFromStart_ = false;
    serversLeft_.clear();  // mid-exchange: the server failing its handshake ends the work
    if (!unread.empty()) {
        tls_ = std::make_unique<TTlsSession>(trust, client_->Address());
        return TlsFailed(kTlsBytesBeforeHandshakeLogText);
    }
    BeginTls(trust);
}

void TServerConnection::BeginTls(const TTlsTrust& trust) {
    report_.Log(lkInfo, kTlsStartingLogText);
    tls_ = std::make_unique<TTlsSession>(trust, client_->Address());
    const std::vector<uint8_t> hello = tls_->Start();
    if (tls_->State() == TTlsState::Failed) return TlsFailed(tls_->Failure());
    // A server that never finishes its part is given up on after the time-out.
    StartReplyTimeOut();
    SendRaw(hello);
}

void TServerConnection::TlsReceived(std::span<const uint8_t> bytes) {
    const TTlsOutput out = tls_->Received(bytes);
    if (!out.ToServer.empty()) SendRaw(out.ToServer);
    if (ended_ || tlsFailed_) return;
    if (tls_->State() == TTlsState::Failed) {
        if (!tlsOpened_) return TlsFailed(tls_->Failure());
        return Lost(tls_->Failure());
    }
    if (tls_->State() == TTlsState::Open && !tlsOpened_) TlsOpened();
    // Bytes the form sent while the server renewed its keys go now.
    else if (tls_->State() == TTlsState::Open && !heldPlain_.empty()) SendHeld();
    if (!out.Plain.empty() && !ended_) user_.BytesReceived(out.Plain);
    // The server's close_notify: the close itself follows from the socket.
}

void TServerConnection::TlsOpened() {
    tlsOpened_ = true;
    settings_.Servers.clear();
    serversLeft_.clear();
    StopReplyTimeOut();
    report_.Log(lkInfo, tls_->TrustLine());
    SendHeld();
    if (ended_) return;
    if (tlsFromStart_) user_.ConnectionMade();
    else user_.TlsStarted();
}

void TServerConnection::SendHeld() {
    if (heldPlain_.empty()) return;
    const std::vector<uint8_t> held = std::move(heldPlain_);
    heldPlain_.clear();
    Send(held);
}

void TServerConnection::TlsFailed(std::string_view line) {
    if (ended_ || tlsFailed_) return;
    tlsFailed_ = true;
    report_.Log(lkError, line);
    outgoing_.clear();
    heldPlain_.clear();
    client_->StopTimeOut();
    if (client_->Socket()) client_->Socket()->Close();
    settings_.Servers = std::move(serversLeft_);
    serversLeft_.clear();
    if (AfterFailure(settings_.Servers) == afGiveUp)
        Abort(Format(kTlsGiveUpMessage, {settings_.KindName}) + settings_.UnreachableMessage);
    else
        report_.ConnectNextLater();
}

void TServerConnection::Send(std::string_view text) {
    Send(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string TServerConnection::SendQueued() {
    TSocketBase* socket = Socket();
    if (!socket || !client_->Connected()) return {};
    try {
        SendFromQueue(*socket, outgoing_);  // the rest follows on OnWrite
    } catch (const std::exception& e) {
        outgoing_.clear();
        return e.what();
    }
    return {};
}

void TServerConnection::StartReplyTimeOut() {
    if (!ended_ && client_) client_->StartTimeOut();
}

void TServerConnection::StopReplyTimeOut() {
    if (client_) client_->StopTimeOut();
}

void TServerConnection::Close() {
    if (ended_) return;
    ended_ = true;
    if (!client_) return;
    client_->StopTimeOut();
    // What is still queued (a closing command) goes if the socket takes it, with the TLS
    // close_notify after it; a failure now changes nothing.
    if (tls_ && tls_->State() == TTlsState::Open) {
        const std::vector<uint8_t> alert = tls_->Shutdown();
        outgoing_.insert(outgoing_.end(), alert.begin(), alert.end());
    }
    heldPlain_.clear();
    SendQueued();
    outgoing_.clear();
    // Closing hands waiting bytes to the reader, which takes nothing any more.
    if (client_->Socket()) client_->Socket()->Close();
}

void TServerConnection::Cancel() {
    // Ends a wait of the client (a lookup).
    if (client_) client_->SetCancelled(true);
    Close();
}

void TServerConnection::Abort(std::string_view message) {
    Close();
    report_.GiveUp(message);
}

void TServerConnection::GiveUp(std::string_view message) {
    ended_ = true;
    outgoing_.clear();
    report_.GiveUp(message);
}

}  // namespace kdw

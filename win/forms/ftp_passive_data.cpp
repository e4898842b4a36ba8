// The passive-mode data connection of a download, plain or secured.
#include "win/forms/ftp_passive_data.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "net/tls_messages.h"

namespace kdw {

namespace {

// Enciphered bytes taken per receive call: a few TLS records, so that Schannel's leftovers stay
// small to move while a fast server still costs few calls.
constexpr size_t kRawPiece = 64 * 1024;

}  // namespace

TFtpPassiveData::TFtpPassiveData(Events events) : events_(std::move(events)) {}

TFtpPassiveData::~TFtpPassiveData() = default;

void TFtpPassiveData::Open(const std::string& address, uint16_t port, size_t receiveBuffer,
                           std::optional<FtpDataTls> tls) {
    tlsSettings_ = std::move(tls);
    client_ = std::make_unique<TKDGNetClient>();
    client_->OnConnect = [this](TSockCtrl&, TSocketBase* socket) {
        if (!client_->Connected()) {
            if (events_.Failed) events_.Failed(socket->LastError());
            return;
        }
        if (tlsSettings_) StartTls();
    };
    client_->OnRead = [this](TSockCtrl&, TSocketBase* socket) {
        if (events_.Read) events_.Read(socket);
    };
    client_->OnWrite = [this](TSockCtrl&, TSocketBase* socket) {
        const bool failed = !failure_.empty();
        SendQueued();
        if (!failed && !failure_.empty() && events_.Read) events_.Read(socket);
    };
    client_->OnDisconnect = [this](TSockCtrl&, TSocketBase* socket) {
        // A server that closes before the handshake ended sent no file, whatever it sent.
        if (tls_ && tls_->State() == TTlsState::Handshake) Fail(kTlsClosedInHandshakeLogText);
        if (events_.Closed) events_.Closed(socket);
    };
    client_->SetAddress(address);
    client_->SetPort(std::to_string(port));
    client_->Open();
    if (receiveBuffer > 0 && client_->Socket()) client_->Socket()->SetReceiveBufferSize(static_cast<int>(receiveBuffer));
}

void TFtpPassiveData::StartTls() {
    tls_ = std::make_unique<TTlsSession>(tlsSettings_->Trust, tlsSettings_->ServerName, tlsSettings_->Credentials);
    const std::vector<uint8_t> hello = tls_->Start();
    if (tls_->State() == TTlsState::Failed) {
        Fail(tls_->Failure());
        // Told as a read: the form finds the failure where it reads.
        if (events_.Read) events_.Read(Socket());
        return;
    }
    outgoing_.insert(outgoing_.end(), hello.begin(), hello.end());
    SendQueued();
}

int TFtpPassiveData::Receive(uint8_t* buffer, int count) {
    TSocketBase* socket = Socket();
    if (!socket || count <= 0) return 0;
    if (!tlsSettings_) return socket->Receive(buffer, count);
    if (!failure_.empty() || !tls_) return 0;
    if (plainAt_ == plain_.size()) {
        plain_.clear();
        plainAt_ = 0;
        Decipher(kRawPiece);
    }
    const size_t n = std::min(static_cast<size_t>(count), plain_.size() - plainAt_);
    if (n > 0) std::memcpy(buffer, plain_.data() + plainAt_, n);
    plainAt_ += n;
    return static_cast<int>(n);
}

// Receives until some of the file's bytes are deciphered or the socket holds no more; the
// handshake's replies go out on the way.
void TFtpPassiveData::Decipher(size_t rawPiece) {
    raw_.resize(rawPiece);
    while (plain_.empty() && failure_.empty()) {
        int got = 0;
        try {
            got = Socket()->Receive(raw_.data(), static_cast<int>(raw_.size()));
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        if (got <= 0) return;
        TTlsOutput out = tls_->Received(std::span<const uint8_t>(raw_.data(), static_cast<size_t>(got)));
        if (!out.ToServer.empty()) {
            outgoing_.insert(outgoing_.end(), out.ToServer.begin(), out.ToServer.end());
            SendQueued();
        }
        if (tls_->State() == TTlsState::Failed) return Fail(tls_->Failure());
        if (tls_->State() == TTlsState::Open) secured_ = true;
        plain_ = std::move(out.Plain);
        // The server's close_notify: some servers (vsftpd) wait for the answer before they close
        // the connection, and with it before they confirm the transfer.
        if (tls_->State() == TTlsState::Closed) {
            const std::vector<uint8_t> alert = tls_->Shutdown();
            outgoing_.insert(outgoing_.end(), alert.begin(), alert.end());
            SendQueued();
        }
    }
}

void TFtpPassiveData::SendQueued() {
    TSocketBase* socket = Socket();
    if (!socket || !client_->Connected()) return;
    try {
        SendFromQueue(*socket, outgoing_);  // the rest follows on OnWrite
    } catch (const std::exception& e) {
        outgoing_.clear();
        Fail(e.what());
    }
}

void TFtpPassiveData::Fail(std::string line) {
    if (!failure_.empty()) return;
    failure_ = std::move(line);
    plain_.clear();
    plainAt_ = 0;
    outgoing_.clear();
}

void TFtpPassiveData::Close() {
    if (client_ && client_->Socket() && client_->Socket()->IsOpen()) client_->Socket()->Close();
}

std::string PeerAddressOf(TSocketBase& socket) {
    const auto* b = reinterpret_cast<const uint8_t*>(&socket.SockAddr().sin_addr.s_addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

}  // namespace kdw

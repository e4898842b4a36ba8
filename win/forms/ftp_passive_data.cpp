// The passive-mode data connection of a download.
#include "win/forms/ftp_passive_data.h"

namespace kdw {

TFtpPassiveData::TFtpPassiveData(Events events) : events_(std::move(events)) {}

TFtpPassiveData::~TFtpPassiveData() = default;

void TFtpPassiveData::Open(const std::string& address, uint16_t port, size_t receiveBuffer) {
    client_ = std::make_unique<TKDGNetClient>();
    client_->OnConnect = [this](TSockCtrl&, TSocketBase* socket) {
        if (!client_->Connected() && events_.Failed) events_.Failed(socket->LastError());
    };
    client_->OnRead = [this](TSockCtrl&, TSocketBase* socket) {
        if (events_.Read) events_.Read(socket);
    };
    client_->OnDisconnect = [this](TSockCtrl&, TSocketBase* socket) {
        if (events_.Closed) events_.Closed(socket);
    };
    client_->SetAddress(address);
    client_->SetPort(std::to_string(port));
    client_->Open();
    if (receiveBuffer > 0 && client_->Socket()) client_->Socket()->SetReceiveBufferSize(static_cast<int>(receiveBuffer));
}

void TFtpPassiveData::Close() {
    if (client_ && client_->Socket() && client_->Socket()->IsOpen()) client_->Socket()->Close();
}

std::string PeerAddressOf(TSocketBase& socket) {
    const auto* b = reinterpret_cast<const uint8_t*>(&socket.SockAddr().sin_addr.s_addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

}  // namespace kdw

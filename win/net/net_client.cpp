// TKDGCustomNetClient: opening, closing and the client's network events.
#include "win/net/net_client.h"

#include "net/sock_error.h"
#include "net/sock_messages.h"

namespace kdw {

void TKDGCustomNetClient::Open(TSocketClass socketClass) {
    if (Connected()) RaiseSockMessage(kSockAlreadyOpenedMessage);
    socket_.reset();
    socket_ = socketClass(this);
    socket_->Connect(HostName(), PortNumber(), ServiceName(), IPAddressText());
}

void TKDGCustomNetClient::Close() {
    if (!socket_ || !socket_->Connected()) RaiseSockMessage(kSockNotOpenMessage);
    StopTimeOut();
    socket_->Close();
}

void TKDGCustomNetClient::SocketEvent(const MSG& message) {
    // Only the current socket's events count: a connect event still queued for a socket that
    // was closed (a server given up on after its time-out) is no outcome of any attempt.
    TSocketBase* socket = socket_.get();
    if (!socket || socket->Handle() != static_cast<SOCKET>(message.wParam)) return;
    if (IsStaleReadEvent(*socket, message)) return;
    socket->SetLastError(WSAGETSELECTERROR(message.lParam));
    switch (WSAGETSELECTEVENT(message.lParam)) {
        case FD_READ: DoRead(socket); break;
        case FD_WRITE: DoWrite(socket); break;
        case FD_CONNECT: DoConnect(socket); break;
        case FD_CLOSE: DoDisconnect(socket); break;
        default: break;
    }
}

void TKDGCustomNetClient::DoConnect(TSocketBase* socket) {
    StopTimeOut();
    if (socket->LastError() == 0) {
        socket->SetConnected(true);
        DoInfo(socket, siConnected);
    }
    if (OnConnect) OnConnect(*this, socket);
}

void TKDGCustomNetClient::DoDisconnect(TSocketBase* socket) {
    if (socket->Connected()) StopTimeOut();
    TSockCtrl::DoDisconnect(socket);
}

}  // namespace kdw

// TKDGCustomNetClient: opening, closing and the client's network events.
#include "win/net/net_client.h"

#include "net/sock_error.h"
#include "net/sock_messages.h"
#include "win/net/sock_unit.h"

namespace kdw {

void TKDGCustomNetClient::Open(TSocketClass socketClass) {
    if (Connected()) RaiseSockMessage(kSockAlreadyOpenedMessage);
    socket_.reset();
    ForgetStaleEvents();
    socket_ = socketClass(this);
    socket_->Connect(HostName(), PortNumber(), ServiceName(), IPAddressText());
}

void TKDGCustomNetClient::Close() {
    if (!socket_ || !socket_->Connected()) RaiseSockMessage(kSockNotOpenMessage);
    StopTimeOut();
    socket_->Close();
}

void TKDGCustomNetClient::ForgetStaleEvents() {
    // Every network event still waiting belongs to a socket that is gone (the system may give
    // the next socket the same handle, so the handle alone cannot tell them apart).
    ForgetDeferredEvents(this);
    MSG stale;
    while (PeekMessageA(&stale, WindowHandle(), WM_SOCKSELECT, WM_SOCKSELECT, PM_REMOVE)) {
    }
}

void TKDGCustomNetClient::SocketEvent(const MSG& message) {
    // Only the current socket's events count: a late connect from a server already given up on
    // is no outcome of the attempt under way.
    TSocketBase* socket = socket_.get();
    if (!socket || socket->Handle() != static_cast<SOCKET>(message.wParam)) return;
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

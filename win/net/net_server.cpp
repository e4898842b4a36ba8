// TKDGCustomNetServer: listening, accepting within the connection limit, and the events of the
// accepted connections.
#include "win/net/net_server.h"

#include "net/sock_messages.h"
#include "win/net/application_errors.h"
#include "win/net/winsock_api.h"

namespace kdw {

TKDGCustomNetServer::~TKDGCustomNetServer() { sockets_.Clear(); }

void TKDGCustomNetServer::Open(TSocketClass socketClass) {
    socketClass_ = socketClass;
    socket_.reset();
    socket_ = socketClass(this);
    socket_->Listen(HostName(), PortNumber(), ServiceName(), IPAddressText());
}

void TKDGCustomNetServer::Close() {
    if (socket_) socket_->Close();
}

void TKDGCustomNetServer::SocketEvent(const MSG& message) {
    const int event = WSAGETSELECTEVENT(message.lParam);
    if (event == FD_ACCEPT) {
        DoAccept(socket_.get());
        return;
    }
    TSocketBase* socket = sockets_.FindByHandle(static_cast<SOCKET>(message.wParam));
    if (!socket) {
        // Also the listening socket's own close event, and events still queued for a
        // connection that has gone.
        DoInfo(nullptr, siUnknownSocket);
        return;
    }
    if (IsStaleReadEvent(*socket, message)) return;
    socket->SetLastError(WSAGETSELECTERROR(message.lParam));
    switch (event) {
        case FD_READ: DoRead(socket); break;
        case FD_WRITE: DoWrite(socket); break;
        case FD_CLOSE: DoDisconnect(socket); break;
        default: break;
    }
}

void TKDGCustomNetServer::DoAccept(TSocketBase* listening) {
    // An accept event that outlived the listening socket has nothing to accept from.
    if (!listening || !listening->IsOpen()) return;
    TWinsockAPI& api = WinsockAPI();
    std::unique_ptr<TSocketBase> accepted = socketClass_(this);
    int length = sizeof(sockaddr_in);
    const SOCKET handle =
        api.accept(listening->Handle(), reinterpret_cast<sockaddr*>(&accepted->SockAddr()), &length);
    if (handle == INVALID_SOCKET) {
        api.WSAGetLastError();
        ReportApplicationError(this, kUnexpectedAcceptErrorMessage);
        return;
    }
    accepted->SetHandle(handle);
    TSocketBase* socket = sockets_.Add(std::move(accepted));
    api.WSAAsyncSelect(handle, WindowHandle(), WM_SOCKSELECT, kAcceptedEventMask);
    socket->SetConnected(true);
    if (maxConnections_ < sockets_.Count()) {
        DoInfo(socket, siRejected);
        if (OnReject) OnReject(*this, socket);
        socket->Close();
    } else {
        DoInfo(socket, siAccepted);
        if (OnAccept) OnAccept(*this, socket);
    }
}

void TKDGCustomNetServer::SocketClosed(TSocketBase* socket) {
    TSockCtrl::SocketClosed(socket);
    // Compared by address only: the object may be gone already.
    if (socket != socket_.get()) sockets_.Remove(socket);
}

void TKDGCustomNetServer::DoDisconnect(TSocketBase* socket) {
    if (socket->Connected()) TSockCtrl::DoDisconnect(socket);
}

}  // namespace kdw

// TKDGNetClient: one outgoing TCP connection at a time. Bytes pass through unchanged; any
// message structure belongs to the owner.
#pragma once

#include "win/net/sock_ctrl.h"
#include "win/net/stream_socket.h"

namespace kdw {

class TKDGCustomNetClient : public TSockCtrl {
public:
    using TSockCtrl::TSockCtrl;

    // The connect attempt finished; the socket's LastError tells whether it succeeded.
    TSocketEvent OnConnect;

    // Starts connecting to Address and Port with a new socket object of the class. Raises
    // "Socket Already opened" while connected.
    void Open(TSocketClass socketClass = &TStreamSocket::Create);
    // Raises "Socket not open" when there is no connection.
    void Close();
    bool Connected() const { return socket_ && socket_->Connected(); }

    // Events of a socket other than the current one are dropped.
    void SocketEvent(const MSG& message) override;
    void DoDisconnect(TSocketBase* socket) override;
    virtual void DoConnect(TSocketBase* socket);
};

class TKDGNetClient : public TKDGCustomNetClient {
public:
    using TKDGCustomNetClient::TKDGCustomNetClient;
    // Seconds for the connect and for each lookup; a negative value is stored as 0.
    using TSockCtrl::SetTimeOut;
    using TSockCtrl::TimeOut;
};

}  // namespace kdw

// TKDGNetServer: listens on one address and port and keeps the accepted connections, refusing
// those beyond MaxConnections.
#pragma once

#include "win/net/sock_ctrl.h"
#include "win/net/stream_socket.h"

namespace kdw {

class TKDGCustomNetServer : public TSockCtrl {
public:
    using TSockCtrl::TSockCtrl;
    // Destroys every accepted connection before the component.
    ~TKDGCustomNetServer() override;

    TSocketEvent OnAccept;
    TSocketEvent OnReject;

    int MaxConnections() const { return maxConnections_; }
    void SetMaxConnections(int count) { maxConnections_ = count; }
    // The accepted connections, owned by the server.
    TSocketList& Sockets() { return sockets_; }

    // Remembers the class and starts listening on Address and Port with a new socket of it.
    void Open(TSocketClass socketClass = &TStreamSocket::Create);
    // Closes the listening socket.
    void Close();

    void SocketEvent(const MSG& message) override;
    // Destroys a closed accepted connection and takes it out of Sockets.
    void SocketClosed(TSocketBase* socket) override;
    // Fires OnDisconnect only for a connected socket.
    void DoDisconnect(TSocketBase* socket) override;
    virtual void DoAccept(TSocketBase* listening);

private:
    int maxConnections_ = 16;
    TSocketList sockets_;
};

class TKDGNetServer : public TKDGCustomNetServer {
public:
    using TKDGCustomNetServer::TKDGCustomNetServer;
};

}  // namespace kdw

// TFtpPassiveData: the passive-mode data connection of a download, one outgoing connection to
// the port the FTP server gave on the address the control connection reached. The form reads
// its socket as it reads an accepted active one; a TLS layer for the data connection belongs
// between this socket and the form's reader.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "win/net/net_client.h"

namespace kdw {

class TFtpPassiveData {
public:
    struct Events {
        std::function<void(TSocketBase*)> Read;    // bytes wait on the socket
        std::function<void(TSocketBase*)> Closed;  // the server closed the connection
        std::function<void(int error)> Failed;     // the connection could not be made
    };
    explicit TFtpPassiveData(Events events);
    ~TFtpPassiveData();

    // Starts connecting to `address` (dotted) at `port`; a receive buffer of 0 keeps the system's.
    void Open(const std::string& address, uint16_t port, size_t receiveBuffer);
    TSocketBase* Socket() const { return client_ ? client_->Socket() : nullptr; }
    void Close();

private:
    Events events_;
    std::unique_ptr<TKDGNetClient> client_;
};

// The dotted text of a socket's peer address.
std::string PeerAddressOf(TSocketBase& socket);

}  // namespace kdw

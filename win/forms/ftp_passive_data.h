// TFtpPassiveData: the passive-mode data connection of a download, one outgoing connection to
// the port the FTP server gave on the address the control connection reached. The form reads
// it through Receive: the socket's bytes as they came, or, on a secured download, what TLS
// deciphered of them, the server trusted by the same rule as on the control connection.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/net/net_client.h"
#include "win/net/tls_session.h"
#include "win/net/tls_trust.h"

namespace kdw {

// How a secured data connection is set up: whom it trusts and the server's name for the
// handshake, both as on the control connection.
struct FtpDataTls {
    TTlsTrust Trust;
    std::string ServerName;
    // The control connection's: servers that demand a data connection resume the control
    // connection's session (vsftpd's default) accept only one made with them.
    std::shared_ptr<TTlsCredentials> Credentials;
};

class TFtpPassiveData {
public:
    struct Events {
        // Bytes wait to be received, or the connection failed (Failure() is set then).
        std::function<void(TSocketBase*)> Read;
        std::function<void(TSocketBase*)> Closed;  // the server closed the connection
        std::function<void(int error)> Failed;     // the connection could not be made
    };
    explicit TFtpPassiveData(Events events);
    ~TFtpPassiveData();

    // Starts connecting to `address` (dotted) at `port`; a receive buffer of 0 keeps the system's.
    // With `tls`, the connection is a TLS client from its first byte.
    void Open(const std::string& address, uint16_t port, size_t receiveBuffer, std::optional<FtpDataTls> tls = {});
    TSocketBase* Socket() const { return client_ ? client_->Socket() : nullptr; }
    // The file's bytes, at most `count`: 0 when none are waiting (or the server closed). On a
    // secured connection the handshake runs inside; a failure gives 0 and sets Failure().
    int Receive(uint8_t* buffer, int count);
    // Why the secured connection failed (a log line), empty while it has not.
    const std::string& Failure() const { return failure_; }
    // The secured connection's handshake ended and the server was trusted (it may fail later).
    bool Secured() const { return secured_; }
    void Close();

private:
    void StartTls();
    void Decipher(size_t rawPiece);
    void SendQueued();
    void Fail(std::string line);

    Events events_;
    std::unique_ptr<TKDGNetClient> client_;
    std::optional<FtpDataTls> tlsSettings_;
    std::unique_ptr<TTlsSession> tls_;
    std::vector<uint8_t> raw_;       // one receive of enciphered bytes
    std::vector<uint8_t> plain_;     // deciphered, handed out from plainAt_
    size_t plainAt_ = 0;
    std::vector<uint8_t> outgoing_;  // handshake messages the socket has not taken yet
    std::string failure_;
    bool secured_ = false;
};

// The dotted text of a socket's peer address.
std::string PeerAddressOf(TSocketBase& socket);

}  // namespace kdw

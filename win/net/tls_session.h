// TTlsSession: the client side of one TLS connection over Schannel, bytes in and bytes out. It
// owns no socket: the connection hands it what the server sent and sends what it returns. The
// server's identity is checked against the trust rule when the handshake ends, before any
// application byte can be encrypted.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "win/net/tls_trust.h"

namespace kdw {

// The Schannel credentials of a TLS client. Schannel resumes a session only for a connection made
// with the credentials (and the server name) of the one that began it: a connection that must
// resume another (an FTP server may demand that of its data connections) shares them.
struct TTlsCredentials;

enum class TTlsState {
    Handshake,  // rounds under way: application bytes cannot go yet
    Open,       // the handshake ended and the server is trusted
    Closed,     // the server sent its close_notify
    Failed,     // Failure() says why (a log line); nothing more goes either way
};

struct TTlsOutput {
    std::vector<uint8_t> ToServer;  // handshake messages or alerts to send, in order
    std::vector<uint8_t> Plain;     // application bytes the server sent
};

class TTlsSession {
public:
    // `serverName` goes into the handshake (SNI) unless it is a dotted address. With
    // `credentials` of an earlier session to the same server, Schannel may resume that session.
    TTlsSession(TTlsTrust trust, std::string serverName, std::shared_ptr<TTlsCredentials> credentials = nullptr);
    ~TTlsSession();
    TTlsSession(const TTlsSession&) = delete;
    TTlsSession& operator=(const TTlsSession&) = delete;

    // The first handshake message; empty (and Failed) when TLS cannot be had on this system.
    std::vector<uint8_t> Start();
    // Bytes from the server: handshake rounds, then records. A record cut by the network waits
    // for its rest; bytes after one record are kept for the next.
    TTlsOutput Received(std::span<const uint8_t> bytes);
    // Application bytes as records; empty unless Open.
    std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain);
    // The close_notify alert, once: to end the connection (Open), or as the answer to the
    // server's own (Closed) that some servers wait for before they close. Empty otherwise.
    std::vector<uint8_t> Shutdown();

    TTlsState State() const { return state_; }
    const std::string& Failure() const { return failure_; }
    // The log line that tells how the server was trusted, once Open.
    const std::string& TrustLine() const { return trustLine_; }
    // The credentials, once Start acquired (or was given) them.
    std::shared_ptr<TTlsCredentials> Credentials() const;

private:
    struct Handles;

    char* TargetName();
    void Handshake(TTlsOutput& out);
    void HandshakeDone();
    bool CheckTrust();
    void DecryptAll(TTlsOutput& out);
    void Fail(std::string line);

    TTlsTrust trust_;
    std::string serverName_;
    std::unique_ptr<Handles> handles_;
    std::vector<uint8_t> incoming_;  // received, not yet taken by Schannel
    TTlsState state_ = TTlsState::Handshake;
    std::string failure_;
    std::string trustLine_;
    bool shutdownSent_ = false;
};

}  // namespace kdw

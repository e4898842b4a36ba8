// TServerConnection: a progress form's one connection to the first of its servers that answers.
// It owns the net client, the rotation through the servers, the log of the attempts, every
// time-out, the bytes still to go out, TLS when the connection is secured, and the ways the
// connection ends; the form only speaks its exchange over it and never sees a TLS record.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win/net/connection_report.h"
#include "win/net/net_client.h"
#include "win/net/tls_session.h"
#include "win/net/tls_trust.h"

namespace kdw {

// What the connection tells the form besides its log and its giving up (ConnectionReport).
class ServerConnectionUser {
public:
    virtual ~ServerConnectionUser() = default;

    // Connected to a server (already logged; when secured from the start, once the server was
    // trusted): the form starts its exchange.
    virtual void ConnectionMade() = 0;
    // The TLS the form asked for with StartTls is up and the server trusted: the form speaks on.
    virtual void TlsStarted() {}
    // Bytes the server sent, in the order they came.
    virtual void BytesReceived(std::span<const uint8_t> bytes) = 0;
    // The server closed the connection or it broke with a socket error (logged, and the
    // connection closed). Bytes that came before the close were handed over first.
    virtual void ConnectionLost() = 0;
    // The armed time-out struck after the connection was made. True when the form ended its
    // work itself; false lets the connection give up on the server as on any time-out.
    virtual bool ExchangeTimedOut() { return false; }
};

struct TServerConnectionSettings {
    std::string KindName;              // "Registration", "SMTP", ... in the log lines
    std::vector<std::string> Servers;  // tried in random order, each once
    uint16_t Port = 0;
    int TimeOutSeconds = 0;            // for the connect and each armed wait for a reply
    std::string TimedOutMessage;       // given up with after a time-out on the last server
    std::string UnreachableMessage;    // given up with when no server could be reached
    size_t ReadPiece = 1024;           // bytes per receive call
    bool LogsDisconnect = true;        // false when the form's own dialogue logs it
    // Set: every connection is TLS from its first byte, and a server that fails the handshake
    // or the trust rule is given up on like one that cannot be reached. Never plain text then.
    std::optional<TTlsTrust> Tls;
};

class TServerConnection : private ConnectionReport {
public:
    TServerConnection(ConnectionReport& report, ServerConnectionUser& user, TServerConnectionSettings settings);
    ~TServerConnection();
    TServerConnection(const TServerConnection&) = delete;
    TServerConnection& operator=(const TServerConnection&) = delete;

    // The form's window messages: the first WM_PAINT starts the first attempt, WM_CONNECTNEXT
    // makes the next one. True when the message was the connection's.
    bool FormMessage(UINT message, INT_PTR& result);

    // Queues bytes for the server and sends what the socket takes; the rest follows as the
    // socket can take it. Nothing goes out once the connection ended.
    void Send(std::span<const uint8_t> bytes);
    void Send(std::string_view text);
    // Bytes queued and not yet taken by the socket.
    size_t Unsent() const { return outgoing_.size() + heldPlain_.size(); }

    // Secures a connection that began plain, at the form's request (an upgrade command was
    // answered). What is queued goes out plain first; `unread` are bytes the form received after
    // the server's go-ahead and did not use: a server sending any is given up on, since nothing
    // it sent before the handshake is protected. Bytes sent meanwhile wait for the handshake;
    // TlsStarted follows once the server is trusted.
    void StartTls(const TTlsTrust& trust, std::span<const uint8_t> unread = {});

    // (Re)starts the wait for the server's next bytes: when it runs out, the server is given up
    // on as a silent one (ServerConnectionUser::ExchangeTimedOut first).
    void StartReplyTimeOut();
    void StopReplyTimeOut();

    // Ends the connection for good: what is still queued goes out if the socket takes it, the
    // socket closes, and nothing more reaches the form.
    void Close();
    // The user cancelled: a lookup being waited for ends, then as Close.
    void Cancel();
    // Ends the work with the message (ConnectionReport::GiveUp) after closing.
    void Abort(std::string_view message);

    bool IsConnected() const { return client_ && client_->Connected(); }
    bool Ended() const { return ended_; }
    // The address of the server connected to.
    std::string ServerAddress() const { return client_ ? client_->Address() : std::string(); }
    // The attempt counter: the number of the server in the log lines.
    int Attempt() const { return attempt_; }
    // The local end of the connection and the client's host name, for exchanges that name them.
    TSocketBase* Socket() const { return client_ ? client_->Socket() : nullptr; }
    std::string LocalHostName() const { return client_ ? client_->LocalHostName() : std::string(); }
    // The credentials of the connection's TLS once it started: a further connection to the same
    // server made with them may resume its session.
    std::shared_ptr<TTlsCredentials> TlsCredentials() const { return tls_ ? tls_->Credentials() : nullptr; }

private:
    void CreateClient();
    void ConnectNext();
    void LookupFailed(std::string_view error);
    void Connected();
    void TimedOut();
    void ReadAll();
    void PeerClosed();
    void Lost(std::string_view error);
    // Sends what the socket takes; a socket error comes back as its message.
    std::string SendQueued();
    void SendRaw(const std::vector<uint8_t>& bytes);
    void BeginTls(const TTlsTrust& trust);
    // Bytes from the socket through TLS: handshake replies out, the form's bytes in.
    void TlsReceived(std::span<const uint8_t> bytes);
    void TlsOpened();
    // The form's bytes that waited for a handshake, as records.
    void SendHeld();
    // The server failed its secured connection: logged, and the next server or the end.
    void TlsFailed(std::string_view line);

    // ConnectionReport for the connection routines: the form's, except that giving up also
    // ends the connection.
    void Log(TLogKind kind, std::string_view text) override { report_.Log(kind, text); }
    void LogBlankLine() override { report_.LogBlankLine(); }
    int LoggedLines() const override { return report_.LoggedLines(); }
    void ConnectNextLater() override { report_.ConnectNextLater(); }
    void GiveUp(std::string_view message) override;

    ConnectionReport& report_;
    ServerConnectionUser& user_;
    TServerConnectionSettings settings_;
    std::unique_ptr<TKDGNetClient> client_;
    std::vector<uint8_t> outgoing_;   // bytes for the socket, records once secured
    std::vector<uint8_t> heldPlain_;  // the form's bytes waiting for the handshake to end
    std::unique_ptr<TTlsSession> tls_;
    bool tlsFromStart_ = false;       // secured at connect (ConnectionMade) or on request (TlsStarted)
    bool tlsOpened_ = false;          // the handshake ended and the server was trusted
    bool tlsFailed_ = false;          // this attempt failed its secured connection: the next one waits
    std::vector<std::string> serversLeft_;  // the rotation as it was at connect, for a failed handshake
    std::vector<uint8_t> readBuffer_;
    int attempt_ = 0;
    bool started_ = false;
    bool lookingUp_ = false;
    bool ended_ = false;
};

}  // namespace kdw

// FtpDialogue: the client's side of one FTP download on one control connection, reply bytes
// in and command bytes out, no socket. It logs on, asks for image type, sets up the data
// connection (active: offered with PORT; passive: asked for with EPSV, then PASV), sends RETR,
// asks SIZE when the transfer announcement names no size, and counts the file's bytes as they
// arrive. The front end moves the bytes and supplies the data connection and the local file
// through FtpTransferSide.
//
// With explicit TLS it asks for AUTH TLS after the greeting, waits while the connection's owner
// starts TLS, logs on, and asks for a protected data connection (PBSZ 0, PROT P) before the
// transfer; a server that refuses either gets nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kdw {

// The size of the reply assembly buffer: a reply line is at most 254 characters plus CR LF.
inline constexpr size_t kFtpReplyBufferSize = 256;
inline constexpr size_t kFtpMaxReplyLine = kFtpReplyBufferSize - 2;
// A command is at most 253 characters plus CR LF.
inline constexpr size_t kFtpMaxCommand = 253;
// Data that comes before the server's 125 or 150 reply is read (in active mode the server may
// send first) is kept up to this much: above what one read notification takes (4 MB), far
// below what a server that never announces the transfer could make the client hold.
inline constexpr size_t kFtpMaxEarlyData = 16 * 1024 * 1024;

// What the dialogue needs from the sockets and the disk. Each may raise EKDWError; its message
// ends the download.
class FtpTransferSide {
public:
    virtual ~FtpTransferSide() = default;
    struct DataAddress {
        std::string LocalAddress;  // the control connection's local address, dotted IPv4
        uint16_t Port = 0;         // the listening data port
    };
    // Starts listening for the server's data connection on a free port (active mode).
    virtual DataAddress OpenDataListener() = 0;
    // Connects the data connection to the control connection's peer at `port` (passive mode):
    // never to an address a server names, which could point anywhere.
    virtual void ConnectData(uint16_t port) = 0;
    // Creates the local file, replacing one of the same name. (Not "CreateFile": a Windows macro.)
    virtual void CreateLocalFile() = 0;
    virtual void WriteLocalFile(std::span<const uint8_t> bytes) = 0;
    // Deletes the file of a download that did not complete.
    virtual void DiscardLocalFile() = 0;
};

enum class FtpDataMode {
    Active,   // the server connects to us (PORT); a connection that does not come ends with ActiveFailed
    Passive,  // we connect to the server (EPSV, then PASV)
};

struct FtpDownloadRequest {
    std::string UserName;
    std::string Password;
    std::string RemotePath;  // starts with "/"
    std::string FileName;
    // Shown instead of the server's reply when it answers 550 (the file is not there); empty
    // for the server's own reply.
    std::string DownloadFailureText;
    int ServerNumber = 1;  // the connection attempt, as log lines show it
    FtpDataMode DataMode = FtpDataMode::Active;
    // Explicit TLS on the control connection and on every data connection (passive mode then).
    bool Tls = false;
};

enum class FtpOutcome {
    Running,
    Completed,     // the whole file arrived and the server confirmed it; QUIT is in the output
    ServerError,   // an error reply or a reply the dialogue cannot read; the dialog ends with Abort
    Failed,        // the transfer broke off or the file could not be written
    Disconnected,  // the server closed the control connection
    // Active mode: the server's data connection did not come (it said 425, or the time-out
    // struck first): the download is to start again in passive mode. QUIT is in the output.
    ActiveFailed,
};

// "a,b,c,d,p1,p2" of a PORT command; EKDWError when the address is not dotted IPv4.
std::string PortArgument(std::string_view localAddress, uint16_t port);

class FtpDialogue {
public:
    FtpDialogue(FtpDownloadRequest request, FtpTransferSide& side);

    // Bytes of the control connection. Every complete line is handled once; the rest waits.
    void Feed(std::string_view bytes);
    // Bytes of the data connection. Bytes that come before the server announced the transfer
    // are kept (up to kFtpMaxEarlyData) and written once it does; bytes beyond the announced
    // size end the download.
    void DataReceived(std::span<const uint8_t> bytes);
    // The server closed the data connection: fewer bytes than the server announced end the
    // download. Otherwise the file is complete once the server's closing reply (226, or 250)
    // has come too, in either order: a close alone may be a server that broke off. A close
    // before the announcement is handled when the announcement comes.
    void DataEnded();
    // The server closed the control connection.
    void ControlClosed();
    // Active mode: the server's data connection arrived.
    void DataConnected();
    // The time-out struck. True when the dialogue was waiting for the server's active data
    // connection: it ends with ActiveFailed. False: the time-out is the caller's to handle.
    bool DataConnectionTimedOut();
    // Passive mode: the data connection to the server could not be made.
    void DataUnreachable(const std::string& error);
    // The data connection failed after it was made (its TLS broke): the download ends.
    void DataBroken(const std::string& error);

    // The server agreed to AUTH TLS: the owner starts TLS on the control connection and calls
    // TlsStarted once it is up. Bytes fed meanwhile end the dialogue (they came in the clear and
    // could have been put there by anyone on the way).
    bool AwaitsTls() const { return tlsPending_ && outcome_ == FtpOutcome::Running; }
    void TlsStarted();

    FtpOutcome Outcome() const { return outcome_; }
    // The warning that ends a dialogue with ServerError or Failed.
    const std::string& FailureText() const { return failure_; }
    // Commands to send now, in order; taking them empties the output.
    std::string TakeOutput();
    // Progress lines for the dialog's log, each an "INFO:" line.
    std::vector<std::string> TakeLog();
    // Set after the server's "221": the control connection is to be closed.
    bool WantsControlClosed() const { return closeControl_; }

    bool TransferStarted() const { return transferStarted_; }
    uint64_t BytesExpected() const { return bytesExpected_; }
    uint64_t BytesReceived() const { return bytesReceived_; }

private:
    void HandleLine(std::string_view line);
    void StartTransfer(std::string_view line);
    void Write(std::span<const uint8_t> bytes);
    void CheckDataEnd();
    bool HandleAwaitedReply(std::string_view line, std::string_view code);
    void HandleProtectionReply(std::string_view line, std::string_view code);
    void AskPassive(std::string_view command);
    void OpenPassive(std::optional<uint16_t> port, std::string_view line);
    void TakeSize(std::string_view line);
    void LogTransfer();
    void FallBack();
    void FinishWhenConfirmed();
    void SendCommand(const std::string& command);
    void Log(std::string text);
    void End(FtpOutcome outcome, std::string text);

    FtpDownloadRequest request_;
    FtpTransferSide& side_;
    std::string collected_;
    std::string output_;
    std::vector<std::string> log_;
    std::vector<uint8_t> early_;  // data that came before the transfer started
    std::string failure_;
    uint64_t bytesExpected_ = 0;
    uint64_t bytesReceived_ = 0;
    // The reply the dialogue waits for, where it decides what comes next.
    enum class Awaiting { Nothing, AuthTls, ProtectionSize, Protection, ExtendedPassive, Passive, Size };
    Awaiting awaiting_ = Awaiting::Nothing;
    uint16_t dataPort_ = 0;  // passive mode: the server's data port
    bool portSent_ = false;
    bool passiveAsked_ = false;
    bool dataConnected_ = false;
    bool transferStarted_ = false;
    bool dataEnded_ = false;
    bool confirmed_ = false;  // the server's closing reply came after the announcement
    bool closeControl_ = false;
    bool tlsAsked_ = false;    // AUTH TLS went out
    bool tlsPending_ = false;  // the server agreed; TLS is not up yet
    bool tlsUp_ = false;
    bool dataProtected_ = false;  // the server agreed to PROT P
    FtpOutcome outcome_ = FtpOutcome::Running;
};

}  // namespace kdw

// FtpDialogue: the client's side of one FTP download on one control connection, reply bytes
// in and command bytes out, no socket. It logs on, asks for image type, offers an active-mode
// data connection with PORT, sends RETR and counts the file's bytes as they arrive. The front
// end moves the bytes and supplies the data listener and the local file through FtpTransferSide.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What the dialogue needs from the sockets and the disk. Each may raise EKDWError; its message
// ends the download.
class FtpTransferSide {
public:
    virtual ~FtpTransferSide() = default;
    struct DataAddress {
        std::string LocalAddress;  // the control connection's local address, dotted IPv4
        uint16_t Port = 0;         // the listening data port
    };
    // Starts listening for the server's data connection on a free port.
    virtual DataAddress OpenDataListener() = 0;
    // Creates the local file, replacing one of the same name. (Not "CreateFile": a Windows macro.)
    virtual void CreateLocalFile() = 0;
    virtual void WriteLocalFile(std::span<const uint8_t> bytes) = 0;
    // Deletes the file of a download that did not complete.
    virtual void DiscardLocalFile() = 0;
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
};

enum class FtpOutcome {
    Running,
    Completed,     // the whole file arrived; QUIT is in the output
    ServerError,   // an error reply or a reply the dialogue cannot read; the dialog ends with Abort
    Failed,        // the transfer broke off or the file could not be written
    Disconnected,  // the server closed the control connection
};

// "a,b,c,d,p1,p2" of a PORT command; EKDWError when the address is not dotted IPv4.
std::string PortArgument(std::string_view localAddress, uint16_t port);

class FtpDialogue {
public:
    FtpDialogue(FtpDownloadRequest request, FtpTransferSide& side);

    // Bytes of the control connection. Every complete line is handled once; the rest waits.
    void Feed(std::string_view bytes);
    // Bytes of the data connection. Bytes that come before the server announced the transfer
    // are kept and written once it does.
    void DataReceived(std::span<const uint8_t> bytes);
    // The server closed the data connection: the file is complete unless fewer bytes came than
    // the server announced. A close before the announcement is finished when it comes.
    void DataEnded();
    // The server closed the control connection.
    void ControlClosed();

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
    void Finish();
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
    bool portSent_ = false;
    bool transferStarted_ = false;
    bool dataEnded_ = false;
    bool closeControl_ = false;
    FtpOutcome outcome_ = FtpOutcome::Running;
};

}  // namespace kdw

// The client's side of the FTP download dialogue.
#include "ftp/ftp_dialogue.h"

#include <exception>
#include <utility>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "ftp/ftp_progress.h"
#include "ftp/ftp_replies.h"
#include "ftp/ftp_texts.h"
#include "net/connection_steps.h"
#include "net/net_address.h"

namespace kdw {

namespace {

// The digits between the "(" and " bytes)" of a transfer announcement, separators dropped;
// 0 when there are none (or too many to be a size).
uint64_t AnnouncedSize(std::string_view line) {
    const size_t end = line.find(" bytes)");
    if (end == std::string_view::npos) return 0;
    const size_t open = line.rfind('(', end);
    if (open == std::string_view::npos) return 0;
    std::string digits;
    for (char c : line.substr(open + 1, end - open - 1))
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty() || digits.size() > 18) return 0;
    return std::stoull(digits);
}

bool IsContinuation(std::string_view line) { return line.size() > 3 && line[3] == '-'; }

// The refusals of SIZE (not understood, not implemented, not for this file or type). None of
// them is a reply to a RETR whose transfer began, which ends with 226, 250, 425, 426, 451, 551
// or 552.
bool RefusesSize(std::string_view code) {
    return code == "500" || code == "501" || code == "502" || code == "504" || code == "550";
}

}  // namespace

std::string PortArgument(std::string_view localAddress, uint16_t port) {
    const std::optional<uint32_t> address = ParseDottedAddress(localAddress);
    if (!address) throw EKDWError(Format(ftp_text::kNoDataAddress, {std::string(localAddress)}));
    std::string argument;
    for (int shift = 24; shift >= 0; shift -= 8) argument += std::to_string((*address >> shift) & 0xFF) + ",";
    return argument + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

FtpDialogue::FtpDialogue(FtpDownloadRequest request, FtpTransferSide& side)
    : request_(std::move(request)), side_(side) {
    // A secured download is passive: an active data connection would be a TLS server of ours
    // that a router in between refuses anyway, and the step to passive mode after it costs a
    // time-out for nothing.
    if (request_.Tls) request_.DataMode = FtpDataMode::Passive;
}

void FtpDialogue::Feed(std::string_view bytes) {
    if (outcome_ != FtpOutcome::Running) return;
    if (AwaitsTls()) return End(FtpOutcome::ServerError, ftp_text::kBytesBeforeTls);
    collected_.append(bytes);
    size_t start = 0;
    for (size_t end = collected_.find("\r\n", start); end != std::string::npos; end = collected_.find("\r\n", start)) {
        const std::string line = collected_.substr(start, end - start);
        start = end + 2;
        try {
            HandleLine(line);
        } catch (const std::exception& e) {
            End(FtpOutcome::Failed, e.what());
        }
        if (outcome_ != FtpOutcome::Running) return;
        // Whatever follows the agreement to AUTH TLS in the clear is not the server's to say.
        if (AwaitsTls() && start < collected_.size()) return End(FtpOutcome::ServerError, ftp_text::kBytesBeforeTls);
    }
    collected_.erase(0, start);
    // A line that can no longer fit the assembly buffer would stall the dialogue for good.
    const size_t pending = collected_.size() - (collected_.ends_with('\r') ? 1 : 0);
    if (pending > kFtpMaxReplyLine) End(FtpOutcome::ServerError, ftp_text::kReplyTooLong);
}

void FtpDialogue::HandleLine(std::string_view line) {
    if (line.empty()) return;
    if (line.size() > kFtpMaxReplyLine) return End(FtpOutcome::ServerError, ftp_text::kReplyTooLong);
    const std::string_view code = line.substr(0, 3);
    if (awaiting_ != Awaiting::Nothing && HandleAwaitedReply(line, code)) return;
    // The server could not connect to us (a router in between refuses it): passive mode may pass.
    if (code == "425" && request_.DataMode == FtpDataMode::Active && portSent_ && !dataConnected_) return FallBack();
    if (line[0] == '4' || line[0] == '5') {
        if (code == "550" && !request_.DownloadFailureText.empty())
            return End(FtpOutcome::ServerError, request_.DownloadFailureText);
        return End(FtpOutcome::ServerError, Format(ftp_text::kServerError, {std::string(line)}));
    }
    if (IsContinuation(line)) return;  // a continuation line: its last line counts
    if (code == "221") {
        closeControl_ = true;
    } else if (code == "220") {
        if (tlsAsked_) return;
        Log(Format(ftp_text::kLoggingOnLog, {ftp_text::kKindName, static_cast<long long>(request_.ServerNumber)}));
        if (!request_.Tls) return SendCommand("USER " + request_.UserName);
        tlsAsked_ = true;
        awaiting_ = Awaiting::AuthTls;
        SendCommand("AUTH TLS");
    } else if (code == "331") {
        SendCommand("PASS " + request_.Password);
    } else if (code == "230") {
        if (!request_.Tls) return SendCommand("TYPE I");
        // The file is to come through TLS too: no buffer size (TLS has its own records), protected.
        awaiting_ = Awaiting::ProtectionSize;
        SendCommand("PBSZ 0");
    } else if (code == "200") {
        if (request_.DataMode == FtpDataMode::Passive) {
            if (!passiveAsked_) AskPassive("EPSV");
            return;
        }
        if (portSent_) return SendCommand("RETR " + request_.RemotePath);
        const FtpTransferSide::DataAddress data = side_.OpenDataListener();
        SendCommand("PORT " + PortArgument(data.LocalAddress, data.Port));
        portSent_ = true;
    } else if (code == "150" || code == "125") {
        // A secured download takes no file before its data is protected.
        if (request_.Tls && !dataProtected_) return End(FtpOutcome::ServerError, ftp_text::kOutOfTurnBeforeTls);
        // 125: the data connection was open before the transfer began, usual in active mode.
        StartTransfer(line);
    } else if ((code == "226" || code == "250") && transferStarted_) {
        // The server says the file went whole; it may say so before its data close is read.
        confirmed_ = true;
        FinishWhenConfirmed();
    }
}

bool FtpDialogue::HandleAwaitedReply(std::string_view line, std::string_view code) {
    switch (awaiting_) {
    case Awaiting::Nothing: return false;
    case Awaiting::AuthTls:
        if (code == "234" && IsContinuation(line)) return true;
        awaiting_ = Awaiting::Nothing;
        if (code != "234") End(FtpOutcome::ServerError, Format(ftp_text::kNoAuthTls, {std::string(line)}));
        else tlsPending_ = true;
        return true;
    case Awaiting::ProtectionSize:
    case Awaiting::Protection: HandleProtectionReply(line, code); return true;
    case Awaiting::ExtendedPassive:
        if (code == "229") {
            awaiting_ = Awaiting::Nothing;
            OpenPassive(ExtendedPassivePort(line), line);
            return true;
        }
        // A server without EPSV (or one that refuses it) may still know PASV.
        if (line[0] != '5') return false;
        if (!IsContinuation(line)) AskPassive("PASV");
        return true;
    case Awaiting::Passive:
        if (code != "227") return false;
        awaiting_ = Awaiting::Nothing;
        if (const std::optional<PassiveAddress> address = PassiveAddressOf(line)) OpenPassive(address->Port, line);
        else OpenPassive(std::nullopt, line);
        return true;
    case Awaiting::Size:
        if (code != "213" && !RefusesSize(code)) return false;
        if (IsContinuation(line)) return true;
        awaiting_ = Awaiting::Nothing;
        // A server that does not know SIZE keeps the download as it was: no size.
        if (code == "213") TakeSize(line);
        if (outcome_ != FtpOutcome::Running) return true;
        LogTransfer();
        if (dataEnded_) CheckDataEnd();
        return true;
    }
    return false;
}

// The replies to PBSZ 0 and PROT P: 200 goes on; anything else would leave the file to come in
// the clear, so the dialogue ends without another word.
void FtpDialogue::HandleProtectionReply(std::string_view line, std::string_view code) {
    if (code == "200" && IsContinuation(line)) return;
    if (code != "200") return End(FtpOutcome::ServerError, Format(ftp_text::kNoDataProtection, {std::string(line)}));
    if (awaiting_ == Awaiting::ProtectionSize) {
        awaiting_ = Awaiting::Protection;
        return SendCommand("PROT P");
    }
    awaiting_ = Awaiting::Nothing;
    dataProtected_ = true;
    SendCommand("TYPE I");
}

void FtpDialogue::TlsStarted() {
    if (!AwaitsTls()) return;
    tlsPending_ = false;
    tlsUp_ = true;
    SendCommand("USER " + request_.UserName);
}

void FtpDialogue::AskPassive(std::string_view command) {
    passiveAsked_ = true;
    awaiting_ = command == "EPSV" ? Awaiting::ExtendedPassive : Awaiting::Passive;
    SendCommand(std::string(command));
}

// The data connection goes to the control connection's peer whatever address a 227 names:
// one naming another host would have us connect where the server points (a bounce).
void FtpDialogue::OpenPassive(std::optional<uint16_t> port, std::string_view line) {
    if (!port) return End(FtpOutcome::ServerError, Format(ftp_text::kBadPassiveReply, {std::string(line)}));
    dataPort_ = *port;
    side_.ConnectData(*port);
    SendCommand("RETR " + request_.RemotePath);
}

void FtpDialogue::TakeSize(std::string_view line) {
    const std::optional<uint64_t> size = SizeOf(line);
    if (!size) return;
    if (bytesReceived_ > *size)
        return End(FtpOutcome::Failed, Format(ftp_text::kMoreThanAnnounced, {UpperCase(request_.FileName),
                                                                             GroupedNumber(*size)}));
    bytesExpected_ = *size;
}

void FtpDialogue::LogTransfer() {
    Log(Format(ftp_text::kDownloadingLog,
               {UpperCase(request_.FileName), GroupedNumber((bytesExpected_ + 500) / 1000)}));
}

void FtpDialogue::StartTransfer(std::string_view line) {
    if (transferStarted_) return;
    bytesExpected_ = AnnouncedSize(line);
    // Without a size in the announcement the server is asked for it: the gauge and the check
    // that the whole file came need it. The transfer is logged once the size is known.
    if (bytesExpected_ > 0) LogTransfer();
    side_.CreateLocalFile();
    transferStarted_ = true;
    if (bytesExpected_ == 0) {
        awaiting_ = Awaiting::Size;
        SendCommand("SIZE " + request_.RemotePath);
    }
    if (!early_.empty()) Write(std::exchange(early_, {}));
    if (dataEnded_ && outcome_ == FtpOutcome::Running) CheckDataEnd();
}

void FtpDialogue::DataReceived(std::span<const uint8_t> bytes) {
    if (outcome_ != FtpOutcome::Running || bytes.empty()) return;
    dataConnected_ = true;
    if (!transferStarted_) {
        if (early_.size() + bytes.size() > kFtpMaxEarlyData)
            return End(FtpOutcome::Failed, Format(ftp_text::kDataBeforeReply, {UpperCase(request_.FileName)}));
        early_.insert(early_.end(), bytes.begin(), bytes.end());
        return;
    }
    Write(bytes);
}

void FtpDialogue::Write(std::span<const uint8_t> bytes) {
    if (bytesExpected_ > 0 && bytes.size() > bytesExpected_ - bytesReceived_)
        return End(FtpOutcome::Failed, Format(ftp_text::kMoreThanAnnounced, {UpperCase(request_.FileName),
                                                                             GroupedNumber(bytesExpected_)}));
    try {
        side_.WriteLocalFile(bytes);
    } catch (const std::exception& e) {
        return End(FtpOutcome::Failed, e.what());
    }
    bytesReceived_ += bytes.size();
}

void FtpDialogue::DataEnded() {
    if (outcome_ != FtpOutcome::Running || dataEnded_) return;
    dataEnded_ = true;
    Log(DisconnectedLogText(ftp_text::kKindName, request_.ServerNumber));
    if (transferStarted_) CheckDataEnd();
}

void FtpDialogue::CheckDataEnd() {
    if (awaiting_ == Awaiting::Size) return;  // the size decides
    if (bytesReceived_ < bytesExpected_) {
        SendCommand("QUIT");
        return End(FtpOutcome::Failed, Format(ftp_text::kEndedEarly, {UpperCase(request_.FileName),
                                                                      GroupedNumber(bytesReceived_),
                                                                      GroupedNumber(bytesExpected_)}));
    }
    FinishWhenConfirmed();
}

void FtpDialogue::FinishWhenConfirmed() {
    if (!dataEnded_ || !confirmed_ || awaiting_ == Awaiting::Size || outcome_ != FtpOutcome::Running) return;
    SendCommand("QUIT");
    if (outcome_ == FtpOutcome::Running) outcome_ = FtpOutcome::Completed;
}

void FtpDialogue::ControlClosed() {
    if (outcome_ != FtpOutcome::Running) return;
    Log(DisconnectedLogText(ftp_text::kKindName, request_.ServerNumber));
    End(FtpOutcome::Disconnected, "");
}

void FtpDialogue::DataConnected() { dataConnected_ = true; }

bool FtpDialogue::DataConnectionTimedOut() {
    if (outcome_ != FtpOutcome::Running || request_.DataMode != FtpDataMode::Active || !portSent_ || dataConnected_)
        return false;
    FallBack();
    return true;
}

void FtpDialogue::DataUnreachable(const std::string& error) {
    if (outcome_ != FtpOutcome::Running) return;
    SendCommand("QUIT");
    End(FtpOutcome::Failed, Format(ftp_text::kDataUnreachable, {static_cast<long long>(dataPort_), error}));
}

void FtpDialogue::DataBroken(const std::string& error) {
    if (outcome_ != FtpOutcome::Running) return;
    SendCommand("QUIT");
    End(FtpOutcome::Failed, Format(ftp_text::kDataBroken, {error}));
}

void FtpDialogue::FallBack() {
    Log(ftp_text::kPassiveFallbackLog);
    SendCommand("QUIT");
    End(FtpOutcome::ActiveFailed, "");
}

std::string FtpDialogue::TakeOutput() { return std::exchange(output_, {}); }

std::vector<std::string> FtpDialogue::TakeLog() { return std::exchange(log_, {}); }

void FtpDialogue::SendCommand(const std::string& command) {
    // Between the server's agreement to AUTH TLS and TLS coming up nothing goes out: it would go
    // in the clear, even a QUIT after a failure.
    if (tlsPending_) return;
    // A secured download says nothing but AUTH TLS before TLS is up, and nothing but the log-on
    // and the protection before the data is protected: a server answering out of turn cannot
    // steer it past either.
    if (request_.Tls && !dataProtected_) {
        const bool allowed = tlsUp_ ? command.starts_with("USER ") || command.starts_with("PASS ") ||
                                          command.starts_with("PBSZ ") || command.starts_with("PROT ") ||
                                          command == "QUIT"
                                    : command == "AUTH TLS";
        if (!allowed) {
            if (outcome_ == FtpOutcome::Running) End(FtpOutcome::ServerError, ftp_text::kOutOfTurnBeforeTls);
            return;
        }
    }
    if (command.size() > kFtpMaxCommand || command.find_first_of("\r\n") != std::string::npos)
        // Only the verb is named: the argument may be a password.
        return End(FtpOutcome::Failed, Format(ftp_text::kCommandRefused, {command.substr(0, command.find(' '))}));
    output_ += command;
    output_ += "\r\n";
}

void FtpDialogue::Log(std::string text) { log_.push_back(std::move(text)); }

void FtpDialogue::End(FtpOutcome outcome, std::string text) {
    outcome_ = outcome;
    failure_ = std::move(text);
    // A file that did not arrive whole must not stay where the update is looked for.
    if (transferStarted_) {
        try {
            side_.DiscardLocalFile();
        } catch (const std::exception&) {
        }
    }
}

}  // namespace kdw

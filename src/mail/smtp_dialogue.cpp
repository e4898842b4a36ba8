// The client's side of the mail dialogue.
#include "mail/smtp_dialogue.h"

#include <algorithm>
#include <utility>

#include "common/base64.h"
#include "common/format.h"
#include "common/secure_wipe.h"
#include "mail/smtp_texts.h"

namespace kdw {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Capitals(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return out;
}

// The words after "AUTH " (or the older "AUTH=") of an EHLO reply's lines.
bool OffersMechanism(const std::vector<std::string>& extensions, std::string_view mechanism) {
    for (const std::string& line : extensions) {
        if (line.size() < 5 || line.compare(0, 4, "AUTH") != 0 || (line[4] != ' ' && line[4] != '=')) continue;
        for (size_t at = 5; at < line.size();) {
            const size_t end = std::min(line.find(' ', at), line.size());
            if (std::string_view(line).substr(at, end - at) == mechanism) return true;
            at = end + 1;
        }
    }
    return false;
}

}  // namespace

SmtpDialogue::SmtpDialogue(SmtpMessage message, std::string localHostName, std::optional<SmtpSubmission> submission)
    : message_(std::move(message)), localHostName_(std::move(localHostName)), submission_(std::move(submission)) {}

SmtpDialogue::~SmtpDialogue() {
    if (submission_) SecureWipe(submission_->Password);
    SecureWipe(output_);
}

void SmtpDialogue::Feed(std::string_view bytes) {
    if (outcome_ != SmtpOutcome::Running) return;
    if (AwaitsTls()) return Fail(mail_text::kBytesBeforeTls);
    collected_.append(bytes);
    size_t start = 0;
    for (size_t end = collected_.find("\r\n"); end != std::string::npos; end = collected_.find("\r\n", start)) {
        if (end - start >= kMaxSmtpReplyLine) return FailTooLong();
        HandleLine(std::string_view(collected_).substr(start, end - start));
        start = end + 2;
        if (outcome_ != SmtpOutcome::Running) break;
        // Whatever follows the agreement to STARTTLS in the clear is not the server's to say.
        if (AwaitsTls() && start < collected_.size()) return Fail(mail_text::kBytesBeforeTls);
    }
    collected_.erase(0, start);
    // A line that never ends would otherwise grow without bound while its bytes keep coming. A
    // trailing CR may be the start of the line's end, so it does not count: the same line is
    // too long whether its end has arrived or not, however the bytes were split.
    if (outcome_ != SmtpOutcome::Running) return;
    const size_t pending = collected_.size() - (!collected_.empty() && collected_.back() == '\r' ? 1 : 0);
    if (pending >= kMaxSmtpReplyLine) FailTooLong();
}

void SmtpDialogue::FailTooLong() {
    Fail(Format(mail_text::kReplyTooLong, {static_cast<long long>(kMaxSmtpReplyLine)}));
}

std::string SmtpDialogue::TakeOutput() { return std::exchange(output_, {}); }

void SmtpDialogue::HandleLine(std::string_view line) {
    if (line.empty()) return;
    // What does not start with a reply code is no SMTP: its bytes would make no readable box.
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]))
        return Fail(mail_text::kNotAReply);
    if (line[0] == '4' || line[0] == '5') return Fail(std::string(line.substr(0, kMaxShownReply)));
    if (submission_ && (phase_ == Phase::Hello || phase_ == Phase::HelloAgain) && line.size() > 4)
        extensions_.push_back(Capitals(line.substr(4)));
    if (line.size() > 3 && line[3] == '-') return;  // a continuation line: its last line counts
    const std::string_view code = line.substr(0, 3);
    if (code == "221") {
        // The goodbye counts only once the server took the message and was asked to quit: a
        // server that closes earlier has not delivered the mail.
        if (phase_ != Phase::Quit) return Fail(std::string(line.substr(0, kMaxShownReply)));
        outcome_ = SmtpOutcome::Accepted;
        return;
    }
    if (!expected_.empty() && code != expected_) return Fail(std::string(line.substr(0, kMaxShownReply)));
    ++step_;
    Advance();
}

void SmtpDialogue::Advance() {
    switch (phase_) {
    case Phase::Greeting:
        extensions_.clear();
        SendCommand((submission_ ? "EHLO " : "HELO ") + localHostName_, "250", Phase::Hello);
        break;
    case Phase::Hello: AfterHello(); break;
    case Phase::StartTls:
        expected_.clear();
        phase_ = Phase::TlsHandshake;
        break;
    case Phase::TlsHandshake: break;  // nothing is read until TLS is up (Feed refuses it)
    case Phase::HelloAgain: LogOn(); break;
    case Phase::LogOnUser: SendCommand(Base64Encode(submission_->User), "334", Phase::LogOnPassword); break;
    case Phase::LogOnPassword: SendCommand(Base64Encode(submission_->Password), "235", Phase::LogOn); break;
    case Phase::LogOn: SendMailFrom(); break;
    case Phase::MailFrom: SendCommand("RCPT TO:<" + message_.ToAddress + ">", "250", Phase::RcptTo); break;
    case Phase::RcptTo: SendCommand("DATA", "354", Phase::Data); break;
    case Phase::Data: {
        std::string block = MessageBlock(message_);
        if (block.size() > kMaxSmtpBlock)
            return Fail(Format(mail_text::kMessageTooLong, {static_cast<long long>(block.size())}));
        output_ += block;
        expected_ = "250";
        phase_ = Phase::Block;
        break;
    }
    case Phase::Block: SendCommand("QUIT", "250", Phase::Quit); break;
    case Phase::Quit: break;  // nothing more to say; the server's 221 ends it
    }
}

void SmtpDialogue::AfterHello() {
    if (!submission_) return SendMailFrom();
    if (std::find(extensions_.begin(), extensions_.end(), "STARTTLS") == extensions_.end())
        return Fail(mail_text::kNoStartTls);
    SendCommand("STARTTLS", "220", Phase::StartTls);
}

void SmtpDialogue::TlsStarted() {
    if (!AwaitsTls()) return;
    // What the server offered in the clear no longer counts: it is asked again.
    extensions_.clear();
    SendCommand("EHLO " + localHostName_, "250", Phase::HelloAgain);
}

void SmtpDialogue::LogOn() {
    if (OffersMechanism(extensions_, "PLAIN")) {
        std::string credentials;
        credentials += '\0';
        credentials += submission_->User;
        credentials += '\0';
        credentials += submission_->Password;
        SendCommand("AUTH PLAIN " + Base64Encode(credentials), "235", Phase::LogOn);
        SecureWipe(credentials);
    } else if (OffersMechanism(extensions_, "LOGIN")) {
        SendCommand("AUTH LOGIN", "334", Phase::LogOnUser);
    } else {
        Fail(mail_text::kNoLogOn);
    }
}

void SmtpDialogue::SendMailFrom() {
    SendCommand("MAIL FROM:<" + message_.FromAddress + ">", "250", Phase::MailFrom);
}

void SmtpDialogue::SendCommand(const std::string& command, const char* expected, Phase next) {
    if (command.size() + 2 > kMaxSmtpCommand) {
        // A log-on line is not shown: it carries the password.
        const bool logOn = phase_ == Phase::HelloAgain || phase_ == Phase::LogOnUser || phase_ == Phase::LogOnPassword;
        return Fail(logOn ? std::string(mail_text::kLogOnTooLong) : Format(mail_text::kCommandTooLong, {command}));
    }
    output_ += command;
    output_ += "\r\n";
    expected_ = expected;
    phase_ = next;
}

void SmtpDialogue::Fail(std::string text) {
    outcome_ = SmtpOutcome::Failed;
    failure_ = std::move(text);
}

}  // namespace kdw

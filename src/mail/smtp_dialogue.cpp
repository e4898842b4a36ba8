// The client's side of the mail dialogue.
#include "mail/smtp_dialogue.h"

#include <utility>

#include "common/format.h"
#include "mail/smtp_texts.h"

namespace kdw {

namespace {

// The step after QUIT went out (QUIT is sent at step 5, after the message's "250").
constexpr int kQuitSentStep = 6;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SmtpDialogue::SmtpDialogue(SmtpMessage message, std::string localHostName)
    : message_(std::move(message)), localHostName_(std::move(localHostName)) {}

void SmtpDialogue::Feed(std::string_view bytes) {
    if (outcome_ != SmtpOutcome::Running) return;
    collected_.append(bytes);
    size_t start = 0;
    for (size_t end = collected_.find("\r\n"); end != std::string::npos; end = collected_.find("\r\n", start)) {
        if (end - start >= kMaxSmtpReplyLine) return FailTooLong();
        HandleLine(std::string_view(collected_).substr(start, end - start));
        start = end + 2;
        if (outcome_ != SmtpOutcome::Running) break;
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
    if (line.size() > 3 && line[3] == '-') return;  // a continuation line: its last line counts
    const std::string_view code = line.substr(0, 3);
    if (code == "221") {
        // The goodbye counts only once the server took the message and was asked to quit: a
        // server that closes earlier has not delivered the mail.
        if (step_ < kQuitSentStep) return Fail(std::string(line.substr(0, kMaxShownReply)));
        outcome_ = SmtpOutcome::Accepted;
        return;
    }
    if (!expected_.empty() && code != expected_) return Fail(std::string(line.substr(0, kMaxShownReply)));
    Advance();
}

void SmtpDialogue::Advance() {
    switch (step_++) {
    case 0: SendCommand("HELO " + localHostName_, "250"); break;
    case 1: SendCommand("MAIL FROM:<" + message_.FromAddress + ">", "250"); break;
    case 2: SendCommand("RCPT TO:<" + message_.ToAddress + ">", "250"); break;
    case 3: SendCommand("DATA", "354"); break;
    case 4: {
        std::string block = MessageBlock(message_);
        if (block.size() > kMaxSmtpBlock)
            return Fail(Format(mail_text::kMessageTooLong, {static_cast<long long>(block.size())}));
        output_ += block;
        expected_ = "250";
        break;
    }
    case 5: SendCommand("QUIT", "250"); break;
    default: step_ = kQuitSentStep; break;  // nothing more to say; the server's 221 ends it
    }
}

void SmtpDialogue::SendCommand(const std::string& command, const char* expected) {
    if (command.size() + 2 > kMaxSmtpCommand) return Fail(Format(mail_text::kCommandTooLong, {command}));
    output_ += command;
    output_ += "\r\n";
    expected_ = expected;
}

void SmtpDialogue::Fail(std::string text) {
    outcome_ = SmtpOutcome::Failed;
    failure_ = std::move(text);
}

}  // namespace kdw

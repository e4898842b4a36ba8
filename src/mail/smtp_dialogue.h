// SmtpDialogue: the client's side of one mail delivery, bytes in and bytes out, no socket. It
// assembles reply lines from whatever pieces arrive, answers the greeting with HELO and goes on
// with MAIL FROM, RCPT TO, DATA, the message block and QUIT, each step waiting for its code;
// the server's "221" after QUIT ends it. A reply starting with 4 or 5, a code other than the
// one waited for, or a "221" before the message was taken fails it with that reply line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mail/smtp_message.h"

namespace kdw {

enum class SmtpOutcome { Running, Accepted, Failed };

// What the wire allows: a command with its CR LF, and the message block (a 16-bit length).
inline constexpr size_t kMaxSmtpCommand = 255;
inline constexpr size_t kMaxSmtpBlock = 65535;
// The length of a failure reply as the user is shown it.
inline constexpr size_t kMaxShownReply = 255;
// The longest reply line a server may send, its CR LF included; a longer one ends the dialogue.
inline constexpr size_t kMaxSmtpReplyLine = 512;

class SmtpDialogue {
public:
    // `localHostName` is what HELO introduces the client as.
    SmtpDialogue(SmtpMessage message, std::string localHostName);

    // Bytes from the server. Every complete line (ended by CR LF) is handled once; the rest
    // waits for the next bytes. Nothing is handled once the dialogue has ended.
    void Feed(std::string_view bytes);

    SmtpOutcome Outcome() const { return outcome_; }
    // The reply line that failed the dialogue (cut to 255 characters), or why a command or the
    // message could not be sent.
    const std::string& FailureText() const { return failure_; }
    // What is to be sent now, in order; taking it empties it.
    std::string TakeOutput();

    int Step() const { return step_; }
    const std::string& ExpectedCode() const { return expected_; }

private:
    void HandleLine(std::string_view line);
    void Advance();
    void SendCommand(const std::string& command, const char* expected);
    void Fail(std::string text);
    void FailTooLong();

    SmtpMessage message_;
    std::string localHostName_;
    std::string collected_;
    std::string output_;
    std::string expected_;
    std::string failure_;
    int step_ = 0;
    SmtpOutcome outcome_ = SmtpOutcome::Running;
};

}  // namespace kdw

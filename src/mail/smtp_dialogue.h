// SmtpDialogue: the client's side of one mail delivery, bytes in and bytes out, no socket. It
// assembles reply lines from whatever pieces arrive, answers the greeting with HELO and goes on
// with MAIL FROM, RCPT TO, DATA, the message block and QUIT, each step waiting for its code;
// the server's "221" after QUIT ends it. A reply starting with 4 or 5, a code other than the
// one waited for, or a "221" before the message was taken fails it with that reply line.
//
// A mail submission (SmtpSubmission) says EHLO instead, asks for STARTTLS, waits while the
// connection's owner starts TLS, says EHLO again and logs on (AUTH PLAIN, else AUTH LOGIN)
// before the mail; a server that offers no STARTTLS or no usable log-on fails it before
// anything about the mail is said.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The log-on of a submission server; the mail goes only through TLS.
struct SmtpSubmission {
    std::string User;
    std::string Password;
};

class SmtpDialogue {
public:
    // `localHostName` is what HELO (or EHLO) introduces the client as.
    SmtpDialogue(SmtpMessage message, std::string localHostName, std::optional<SmtpSubmission> submission = {});
    ~SmtpDialogue();
    SmtpDialogue(const SmtpDialogue&) = delete;
    SmtpDialogue& operator=(const SmtpDialogue&) = delete;

    // Bytes from the server. Every complete line (ended by CR LF) is handled once; the rest
    // waits for the next bytes. Nothing is handled once the dialogue has ended.
    void Feed(std::string_view bytes);

    // The server agreed to STARTTLS: the owner starts TLS on the connection and calls
    // TlsStarted once it is up. Bytes fed meanwhile fail the dialogue (they came in the clear
    // and could have been put there by anyone on the way).
    bool AwaitsTls() const { return phase_ == Phase::TlsHandshake && outcome_ == SmtpOutcome::Running; }
    void TlsStarted();

    SmtpOutcome Outcome() const { return outcome_; }
    // The reply line that failed the dialogue (cut to 255 characters), or why a command or the
    // message could not be sent.
    const std::string& FailureText() const { return failure_; }
    // What is to be sent now, in order; taking it empties it.
    std::string TakeOutput();

    // Replies handled so far.
    int Step() const { return step_; }
    const std::string& ExpectedCode() const { return expected_; }

private:
    enum class Phase {
        Greeting, Hello, StartTls, TlsHandshake, HelloAgain, LogOnUser, LogOnPassword, LogOn,
        MailFrom, RcptTo, Data, Block, Quit,
    };

    void HandleLine(std::string_view line);
    void Advance();
    void AfterHello();
    void LogOn();
    void SendMailFrom();
    void SendCommand(const std::string& command, const char* expected, Phase next);
    void Fail(std::string text);
    void FailTooLong();

    SmtpMessage message_;
    std::string localHostName_;
    std::optional<SmtpSubmission> submission_;
    std::vector<std::string> extensions_;  // what the last EHLO reply offered, in capitals
    std::string collected_;
    std::string output_;
    std::string expected_;
    std::string failure_;
    int step_ = 0;
    Phase phase_ = Phase::Greeting;
    SmtpOutcome outcome_ = SmtpOutcome::Running;
};

}  // namespace kdw

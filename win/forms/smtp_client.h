// TKDGSMTPClient: sends one plain-text mail through the first of the given mail hosts that
// takes it, in a small modal progress form. The caller learns only whether the server accepted
// the mail.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/component.h"
#include "config/key_pins.h"
#include "mail/smtp_dialogue.h"
#include "mail/smtp_message.h"

namespace kdw {

enum TMailAction { maNone, maSendMail };

class TKDGSMTPClient : public TComponent {
public:
    using TComponent::TComponent;

    // Setting it runs the checks and, for maSendMail, the send; it always reads maNone.
    TMailAction Action() const { return maNone; }
    void SetAction(TMailAction action);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    const std::string& FromName() const { return message_.FromName; }
    void SetFromName(std::string name) { message_.FromName = std::move(name); }
    const std::string& FromAddress() const { return message_.FromAddress; }
    void SetFromAddress(std::string address) { message_.FromAddress = std::move(address); }
    const std::string& ToName() const { return message_.ToName; }
    void SetToName(std::string name) { message_.ToName = std::move(name); }
    const std::string& ToAddress() const { return message_.ToAddress; }
    void SetToAddress(std::string address) { message_.ToAddress = std::move(address); }
    const std::string& Subject() const { return message_.Subject; }
    void SetSubject(std::string subject) { message_.Subject = std::move(subject); }
    const std::vector<std::string>& BodyText() const { return message_.BodyText; }
    void SetBodyText(const std::vector<std::string>& lines) { message_.BodyText = lines; }
    // Each host trimmed; empty ones are dropped.
    const std::vector<std::string>& Addresses() const { return addresses_; }
    void SetAddresses(const std::vector<std::string>& hosts);
    // Seconds per connect and per wait for a reply, 0 to 90 (a value outside is brought into it).
    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int seconds);
    const std::string& Port() const { return port_; }
    void SetPort(std::string port) { port_ = std::move(port); }
    // Set: the mail goes only through STARTTLS and after this log-on; unset, plain as before.
    const std::optional<SmtpSubmission>& Submission() const { return submission_; }
    void SetSubmission(std::optional<SmtpSubmission> submission) { submission_ = std::move(submission); }
    // The mail hosts' keys trusted under TLS; none: the system's certificate check of the host.
    const KeyPins& Pins() const { return pins_; }
    void SetPins(KeyPins pins) { pins_ = std::move(pins); }
    // The window the progress form is shown over (the active window when none is given).
    void SetOwnerWindow(HWND owner) { ownerWindow_ = owner; }

    // Fired when the server confirmed the end of the dialogue.
    std::function<void(TKDGSMTPClient&)> OnAccepted;

    // Sends the mail; true when the dialogue ended with the server's "221".
    bool SendMail();

    const SmtpMessage& Message() const { return message_; }

private:
    void CheckProperties() const;

    std::string caption_;
    SmtpMessage message_;
    std::vector<std::string> addresses_;
    std::optional<SmtpSubmission> submission_;
    KeyPins pins_;
    int timeOut_ = 10;
    std::string port_ = "25";
    HWND ownerWindow_ = nullptr;
    int modalResult_ = 0;
};

}  // namespace kdw

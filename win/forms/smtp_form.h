// TSMTPForm: the small modal window in which the mail client delivers one mail: it connects to
// the mail hosts in random order, logs each step in its memo and drives the mail dialogue over
// the net client until the server's "221" (result OK) or a failure (result Cancel).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "mail/smtp_dialogue.h"
#include "win/forms/progress_form.h"
#include "win/net/server_connection.h"

namespace kdw {

class TKDGSMTPClient;

class TSMTPForm : public TProgressForm, private ServerConnectionUser {
public:
    TSMTPForm(TKDGSMTPClient& client, uint16_t port);
    ~TSMTPForm() override;

    // Ends the form's work with the message; nothing of the dialogue is handled afterwards.
    void GiveUp(std::string_view message) override;

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void Destroy() override;

    // ServerConnectionUser
    void ConnectionMade() override;
    void BytesReceived(std::span<const uint8_t> bytes) override;
    void ConnectionLost() override;
    void TlsStarted() override;

    void Proceed();
    TTlsTrust MailTrust() const;
    void Fail(const std::string& text);
    void Finish(int result);

    TKDGSMTPClient& client_;
    TServerConnection connection_;
    bool finished_ = false;
    bool tlsRequested_ = false;  // this connection was asked to start TLS
    std::unique_ptr<SmtpDialogue> dialogue_;
};

}  // namespace kdw

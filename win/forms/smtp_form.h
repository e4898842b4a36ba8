// TSMTPForm: the small modal window in which the mail client delivers one mail: it connects to
// the mail hosts in random order, logs each step in its memo and drives the mail dialogue over
// the net client until the server's "221" (result OK) or a failure (result Cancel).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mail/smtp_dialogue.h"
#include "protocol/net_token.h"
#include "win/forms/progress_form.h"
#include "win/net/net_client.h"

namespace kdw {

class TKDGSMTPClient;

class TSMTPForm : public TProgressForm {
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

    void CreateClient();
    void ConnectNext();
    void Connected();
    void ReadReplies();
    void Proceed();
    void SendPending();
    void Fail(const std::string& text);
    void Finish(int result);

    TKDGSMTPClient& client_;
    uint16_t port_;
    std::unique_ptr<TKDGNetClient> net_;
    std::vector<std::string> servers_;
    int attempt_ = 0;
    bool connected_ = false;
    bool painted_ = false;
    bool finished_ = false;
    std::unique_ptr<SmtpDialogue> dialogue_;
    NetTokenSender sender_;  // the bytes of the current command or message block
    std::string waiting_;    // said by the dialogue while earlier bytes are still going out
};

}  // namespace kdw

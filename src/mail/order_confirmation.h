// The order confirmation mail without windows: whether the configuration asks for it, the mail
// and the mail hosts it goes to, and what the kept-confirmation file holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/key_pins.h"
#include "mail/smtp_dialogue.h"
#include "mail/smtp_message.h"

namespace kdw {

class TKDWizard;

// PayOptions bit: completed online orders are confirmed by mail.
inline constexpr uint32_t kPaySendConfirmation = 0x08;

// The sender of every confirmation: a build setting (KDW_CONFIRM_SENDER).
const char* ConfirmationSender();

bool ConfirmationWanted(const ConfigFile& config);

// Everything the mail client is given for one confirmation.
struct ConfirmationMail {
    SmtpMessage Message;
    std::vector<std::string> Addresses;  // the configured mail hosts
    std::string Port;                    // decimal text
    int TimeOut = 0;                     // seconds: the low byte of the configured value
    std::string Caption;
    std::optional<SmtpSubmission> Submission;  // MailSecurity 1: STARTTLS and a log-on
    KeyPins Pins;  // the mail hosts' keys trusted under TLS; none: the system's certificate check
};

ConfirmationMail MakeConfirmationMail(const TKDWizard& wizard, const std::vector<std::string>& bodyLines);

// The file's lines when `body` is kept: an earlier kept confirmation that has not gone out
// stays in front of it, an empty line between, so that the next attempt sends both.
std::vector<std::string> KeptConfirmationLines(const std::vector<std::string>& earlier,
                                               const std::vector<std::string>& body);

// Whether the later attempts have run out: the counter exceeds the configured limit.
bool ConfirmRetriesExhausted(const TKDWizard& wizard);

}  // namespace kdw

// The confirmation mail's settings and the kept file's lines.
#include "mail/order_confirmation.h"

#include "core/kdw_wizard.h"
#include "kdw_build_settings.h"
#include "mail/smtp_texts.h"

namespace kdw {

const char* ConfirmationSender() { return KDW_CONFIRM_SENDER; }

bool ConfirmationWanted(const ConfigFile& config) {
    return (config.Number(ConfigField::PayOptions) & kPaySendConfirmation) != 0;
}

ConfirmationMail MakeConfirmationMail(const TKDWizard& wizard, const std::vector<std::string>& bodyLines) {
    const ConfigFile& config = wizard.Config();
    ConfirmationMail mail;
    mail.Addresses = wizard.MailHosts();
    mail.Message.BodyText = bodyLines;
    mail.Caption = mail_text::kConfirmCaption;
    mail.Message.FromAddress = ConfirmationSender();
    mail.Message.ToAddress = config.Text(ConfigField::OrderEMailAddress);
    mail.Message.Subject = mail_text::kConfirmSubject;
    mail.Port = std::to_string(config.Number(ConfigField::MailPort));
    mail.TimeOut = static_cast<int>(config.Number(ConfigField::MailTimeOut) & 0xFF);
    // Any value but 0 is a submission: a value this build does not know is never plain text.
    if (config.Number(ConfigField::MailSecurity) != 0) {
        mail.Submission = SmtpSubmission{config.Text(ConfigField::MailUser), config.Text(ConfigField::MailPassword)};
        mail.Pins = config.Pins(ConfigField::MailKeyPins);
        // Submission servers take mail only from the address the account owns: when the log-on
        // is an address, the mail comes from it.
        if (mail.Submission->User.find('@') != std::string::npos) mail.Message.FromAddress = mail.Submission->User;
    }
    return mail;
}

std::vector<std::string> KeptConfirmationLines(const std::vector<std::string>& earlier,
                                               const std::vector<std::string>& body) {
    if (earlier.empty()) return body;
    std::vector<std::string> lines = earlier;
    lines.emplace_back();
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

bool ConfirmRetriesExhausted(const TKDWizard& wizard) {
    return wizard.State().ConfirmRetries > wizard.Config().Number(ConfigField::ConfirmRetryLimit);
}

}  // namespace kdw

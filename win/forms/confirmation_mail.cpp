// Sending, keeping and resending the order confirmation.
#include "win/forms/confirmation_mail.h"

#include <exception>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "core/library_version.h"
#include "mail/kept_confirmation.h"
#include "mail/order_confirmation.h"
#include "mail/smtp_texts.h"
#include "win/files/win_file_layer.h"
#include "win/forms/smtp_client.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace mt = mail_text;

namespace {

bool SendMail(HWND owner, const TKDWizard& wizard, const std::vector<std::string>& bodyLines) {
    const ConfirmationMail mail = MakeConfirmationMail(wizard, bodyLines);
    TKDGSMTPClient client;
    client.SetOwnerWindow(owner);
    client.SetAddresses(mail.Addresses);
    client.SetBodyText(mail.Message.BodyText);
    client.SetCaption(mail.Caption);
    client.SetFromAddress(mail.Message.FromAddress);
    client.SetFromName("");
    client.SetToAddress(mail.Message.ToAddress);
    client.SetToName("");
    client.SetSubject(mail.Message.Subject);
    client.SetPort(mail.Port);
    client.SetTimeOut(mail.TimeOut);
    return client.SendMail();
}

}  // namespace

bool SendOrderConfirmation(HWND owner, TKDWizard& wizard, const std::vector<std::string>& bodyLines, bool noKeep) {
    try {
        if (!ConfirmationWanted(wizard.Config())) return true;
        WinFileLayer files;
        KeptConfirmation kept(files, wizard);
        return SendKeepingConfirmation(
            kept, wizard, bodyLines, noKeep, [&] { return SendMail(owner, wizard, bodyLines); },
            [&](const std::string& text) { WarningBox(owner, text); });
    } catch (const std::exception& e) {
        WarningBox(owner, e.what());
        return false;
    }
}

void ResumeConfirmation(HWND owner, TKDWizard& wizard) {
    if (!wizard.HasStateFlag(sfConfirmPending)) return;
    if (ConfirmRetriesExhausted(wizard)) return wizard.FinishConfirmation();
    WinFileLayer files;
    KeptConfirmation kept(files, wizard);
    if (!kept.Present()) return wizard.FinishConfirmation();
    std::vector<std::string> lines;
    try {
        lines = kept.Read();
    } catch (const EKDWError& e) {
        // It stays kept for the next attempt; the pending upload still gets its turn.
        WarningBox(owner, e.what());
        return;
    }
    const bool connected = QuestionBox(owner, Format(mt::kConfirmQuestion, {std::string(kWizardDisplayName)}));
    wizard.CountConfirmRetry();
    if (!connected || !SendOrderConfirmation(owner, wizard, lines, true)) return;
    try {
        kept.Release();
    } catch (const EKDWError& e) {
        // Still kept: the mail that went out is sent again later rather than lost.
        WarningBox(owner, e.what());
    }
}

bool ConfirmationSettled(const TKDWizard& wizard) {
    return !wizard.HasStateFlag(sfConfirmPending) || ConfirmRetriesExhausted(wizard);
}

}  // namespace kdw

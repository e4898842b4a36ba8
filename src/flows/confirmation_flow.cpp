// Sending, keeping and resending the order confirmation.
#include "flows/confirmation_flow.h"

#include <exception>

#include "common/format.h"
#include "common/kdw_error.h"
#include "core/library_version.h"
#include "mail/kept_confirmation.h"
#include "mail/order_confirmation.h"
#include "mail/smtp_texts.h"

namespace kdw {

namespace mt = mail_text;

bool SendConfirmationMail(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard,
                          const std::vector<std::string>& bodyLines, bool noKeep) {
    try {
        if (!ConfirmationWanted(wizard.Config())) return true;
        KeptConfirmation kept(files, wizard);
        return SendKeepingConfirmation(
            kept, wizard, bodyLines, noKeep, [&] { return prompts.SendMail(bodyLines); },
            [&](const std::string& text) { prompts.Warn(text); });
    } catch (const std::exception& e) {
        prompts.Warn(e.what());
        return false;
    }
}

void ResumeKeptConfirmation(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard) {
    if (!wizard.HasStateFlag(sfConfirmPending)) return;
    if (ConfirmRetriesExhausted(wizard)) return wizard.FinishConfirmation();
    KeptConfirmation kept(files, wizard);
    if (!kept.Present()) return wizard.FinishConfirmation();
    std::vector<std::string> lines;
    try {
        lines = kept.Read();
    } catch (const EKDWError& e) {
        // It stays kept for the next attempt, and this one counts: an unreadable file is not
        // warned of at every resume forever. The pending upload still gets its turn.
        wizard.CountConfirmRetry();
        prompts.Warn(e.what());
        return;
    }
    const bool connected = prompts.Ask(Format(mt::kConfirmQuestion, {std::string(kWizardDisplayName)}));
    wizard.CountConfirmRetry();
    if (!connected || !SendConfirmationMail(prompts, files, wizard, lines, true)) return;
    try {
        kept.Release();
    } catch (const EKDWError& e) {
        // Still kept: the mail that went out is sent again later rather than lost.
        prompts.Warn(e.what());
    }
}

bool KeptConfirmationSettled(const TKDWizard& wizard) {
    return !wizard.HasStateFlag(sfConfirmPending) || ConfirmRetriesExhausted(wizard);
}

}  // namespace kdw

// Keeping, rewriting and releasing the order confirmation, and the send that keeps it.
#include "mail/kept_confirmation.h"

#include <exception>
#include <optional>

#include "common/format.h"
#include "common/kdw_error.h"
#include "files/whole_file_writes.h"
#include "mail/order_confirmation.h"
#include "mail/smtp_texts.h"

namespace kdw {

namespace mt = mail_text;

KeptConfirmation::KeptConfirmation(FileLayer& files, TKDWizard& wizard)
    : files_(files), wizard_(wizard), path_(wizard.ApplicationDirectory() + mt::kConfirmFileName) {}

bool KeptConfirmation::Present() { return files_.Exists(path_); }

std::vector<std::string> KeptConfirmation::Read() {
    std::optional<std::vector<std::string>> lines;
    try {
        lines = ReadTextLines(files_, path_);
    } catch (const EKDWError&) {
    }
    if (!lines) throw EKDWError(Format(mt::kConfirmUnreadable, {path_}));
    return *lines;
}

void KeptConfirmation::Keep(const std::vector<std::string>& lines) {
    Rewrite(lines);
    wizard_.KeepConfirmation();
}

void KeptConfirmation::Rewrite(const std::vector<std::string>& lines) { ReplaceWhole(files_, path_, CrLfText(lines)); }

void KeptConfirmation::Release() {
    wizard_.FinishConfirmation();
    files_.Remove(path_);
}

bool SendKeepingConfirmation(KeptConfirmation& kept, TKDWizard& wizard, const std::vector<std::string>& bodyLines,
                             bool noKeep, const std::function<bool()>& send,
                             const std::function<void(const std::string&)>& warn) {
    std::vector<std::string> earlier;
    bool isKept = false;
    if (!noKeep && wizard.Config().Number(ConfigField::ConfirmRetryLimit) > 0) {
        try {
            if (wizard.HasStateFlag(sfConfirmPending) && kept.Present()) earlier = kept.Read();
            kept.Keep(KeptConfirmationLines(earlier, bodyLines));
            isKept = true;
        } catch (const std::exception& e) {
            // The mail is still sent; only a later attempt is lost, and the user hears so.
            warn(Format(mt::kConfirmNotKept, {std::string(e.what())}));
        }
    }
    bool sent = false;
    try {
        sent = send();
    } catch (const std::exception& e) {
        warn(e.what());
    }
    if (sent && isKept) {
        try {
            // The earlier mail still waits for its attempt; this one went out.
            if (earlier.empty()) kept.Release();
            else kept.Rewrite(earlier);
        } catch (const std::exception& e) {
            // Still kept: the mail that went out is sent again later rather than lost.
            warn(e.what());
        }
    }
    return sent;
}

}  // namespace kdw

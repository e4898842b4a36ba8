// Sending, keeping and resending the order confirmation.
#include "win/forms/confirmation_mail.h"

#include <exception>
#include <fstream>
#include <iterator>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "core/library_version.h"
#include "mail/order_confirmation.h"
#include "mail/smtp_texts.h"
#include "win/forms/smtp_client.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace mt = mail_text;

namespace {

std::string ConfirmPath(const TKDWizard& wizard) { return wizard.ApplicationDirectory() + mt::kConfirmFileName; }

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The kept mail's lines; raises when the file is there but cannot be read.
std::vector<std::string> ReadKept(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EKDWError(Format(mt::kConfirmUnreadable, {path}));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EKDWError(Format(mt::kConfirmUnreadable, {path}));
    return SplitLines(text);
}

// Lines ended by CR LF, written beside the file and then put in its place, so that the file is
// always either the old one or the whole new one.
void WriteKept(const std::string& path, const std::vector<std::string>& lines) {
    const std::string part = path + ".new";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << "\r\n";
        out.flush();
        if (!out) {
            out.close();
            DeleteFileA(part.c_str());
            throw EKDWError(Format("Unable to write %s", {part}));
        }
    }
    if (!MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(part.c_str());
        throw EKDWError(Format("Unable to replace %s", {path}));
    }
}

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
        const std::string path = ConfirmPath(wizard);
        std::vector<std::string> earlier;
        bool kept = false;
        if (!noKeep && wizard.Config().Number(ConfigField::ConfirmRetryLimit) > 0) {
            try {
                if (wizard.HasStateFlag(sfConfirmPending) && FileExists(path)) earlier = ReadKept(path);
                WriteKept(path, KeptConfirmationLines(earlier, bodyLines));
                wizard.KeepConfirmation();
                kept = true;
            } catch (const std::exception& e) {
                // The mail is still sent; only a later attempt is lost, and the user hears so.
                WarningBox(owner, Format(mt::kConfirmNotKept, {std::string(e.what())}));
            }
        }
        bool sent = false;
        try {
            sent = SendMail(owner, wizard, bodyLines);
        } catch (const std::exception& e) {
            WarningBox(owner, e.what());
        }
        if (sent && kept) {
            if (earlier.empty()) {
                wizard.FinishConfirmation();
                DeleteFileA(path.c_str());
            } else {
                // The earlier mail still waits for its attempt; this one went out.
                try {
                    WriteKept(path, earlier);
                } catch (const std::exception& e) {
                    WarningBox(owner, e.what());
                }
            }
        }
        return sent;
    } catch (const std::exception& e) {
        WarningBox(owner, e.what());
        return false;
    }
}

void ResumeConfirmation(HWND owner, TKDWizard& wizard) {
    if (!wizard.HasStateFlag(sfConfirmPending)) return;
    if (ConfirmRetriesExhausted(wizard)) return wizard.FinishConfirmation();
    const std::string path = ConfirmPath(wizard);
    if (!FileExists(path)) return wizard.FinishConfirmation();
    std::vector<std::string> lines;
    try {
        lines = ReadKept(path);
    } catch (const EKDWError& e) {
        // It stays kept for the next attempt; the pending upload still gets its turn.
        WarningBox(owner, e.what());
        return;
    }
    const bool connected = QuestionBox(owner, Format(mt::kConfirmQuestion, {std::string(kWizardDisplayName)}));
    wizard.CountConfirmRetry();
    if (connected && SendOrderConfirmation(owner, wizard, lines, true)) {
        wizard.FinishConfirmation();
        DeleteFileA(path.c_str());
    }
}

bool ConfirmationSettled(const TKDWizard& wizard) {
    return !wizard.HasStateFlag(sfConfirmPending) || ConfirmRetriesExhausted(wizard);
}

}  // namespace kdw

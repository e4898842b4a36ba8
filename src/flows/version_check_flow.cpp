// The version check's questions and the ends of its exchange.
#include "flows/version_check_flow.h"

#include "ftp/ftp_url.h"
#include "update/version_check.h"
#include "update/version_check_texts.h"

namespace kdw {

namespace vt = version_text;

namespace {

// A newer version exists: offered, and downloaded into the program's directory when wanted.
int16_t OfferNewerVersion(FlowPrompts& prompts, const TKDWizard& wizard, const TVersionReply& reply, bool showResult) {
    if (!prompts.Ask(vt::kDownloadQuestion)) return vsNoCheck;
    const FtpLogon logon = SplitUrlCredentials(reply.DownloadUrl, wizard.Config().Text(ConfigField::ServiceEMail));
    UpdateDownload download;
    download.Url = logon.Url;
    download.UserName = logon.UserName;
    download.Password = logon.Password;
    download.ShowResult = showResult;
    download.Port = vt::kFtpPort;
    download.PostDownloadMessage = reply.PostDownloadMessage;
    // With the vendor's key configured, the update must carry the vendor's signature; one the
    // server did not send counts as all zero and fails.
    const UpdatePublicKey key = wizard.Config().UpdateKey();
    if (IsUpdateKeySet(key))
        download.Signature = UpdateSignature{key, reply.UpdateSignature.value_or(UpdateSignatureBytes{})};
    return NewerVersionStatus(reply.UpdateStatus, prompts.Download(download));
}

}  // namespace

VersionCheckReport CheckForNewerVersion(FlowPrompts& prompts, TKDWizard& wizard, bool autoCheck, bool showResult) {
    const double now = wizard.Now();
    const double lastCheck = wizard.State().LastCheckDate;
    const auto interval = static_cast<uint8_t>(wizard.Config().Number(ConfigField::CheckInterval));
    if (!VersionCheckDue(autoCheck, lastCheck, interval, now)) return {};
    const int days = DaysSinceLastCheck(lastCheck, now);
    // Recorded (and written) before any question: a declined check waits a whole interval too.
    wizard.SetLastCheckDate(now);

    if (autoCheck && days > 0 && !prompts.Ask(DaysSinceCheckQuestion(days))) return {};
    if (!prompts.Ask(vt::kConnectedQuestion)) return {};

    VersionExchange exchange(wizard);
    prompts.RunVersionExchange(exchange);
    const VersionOutcome& outcome = exchange.Outcome();
    if (outcome.End != VersionEnd::Replied) {
        wizard.ForgetPostDownloadMessage();
        if (!outcome.Notice.empty()) prompts.Warn(outcome.Notice);
        if (outcome.End == VersionEnd::ErrorReport) prompts.ShowErrorReport(outcome.ServerError);
        return {};
    }
    const TVersionReply& reply = outcome.Reply;
    wizard.RecordVersionReply(reply);
    if (!reply.NewerVersion()) {
        prompts.Warn(vt::kLatestVersion);
        return {false, vsLatest};
    }
    const int16_t status = OfferNewerVersion(prompts, wizard, reply, showResult);
    return {status == vsDownloaded || status == vsDownloadedOther, status};
}

}  // namespace kdw

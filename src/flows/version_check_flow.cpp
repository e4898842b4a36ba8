// The version check's questions and the ends of its exchange.
#include "flows/version_check_flow.h"

#include "common/format.h"
#include "ftp/ftp_texts.h"
#include "ftp/ftp_url.h"
#include "update/update_texts.h"
#include "update/version_check.h"
#include "update/version_check_texts.h"

namespace kdw {

namespace vt = version_text;

namespace {

std::string VendorToAsk(const TKDWizard& wizard) {
    const std::string name = wizard.Config().Text(ConfigField::VendorName);
    return name.empty() ? ftp_text::kTheVendor : name;
}

// With the vendor's key configured: the signature the update must carry, or why the offer is
// refused before anything is fetched. A reply without a signature gets an all-zero one, which
// no file matches.
std::optional<UpdateSignature> SignatureToCheck(const TKDWizard& wizard, const UpdatePublicKey& key,
                                                const TVersionReply& reply, std::string& refusal) {
    UpdateSignature s{key, reply.UpdateSignature.value_or(UpdateSignatureBytes{}), {}, {}};
    if (!reply.UpdateSignature) return s;
    // A signature without the version it is for is of the first format: it cannot bind one.
    if (!reply.UpdateVersion) {
        refusal = Format(kUpdateSignedOldWayText, {VendorToAsk(wizard)});
        return std::nullopt;
    }
    s.Version = VersionOf(reply.UpdateVersion->Version, reply.UpdateVersion->Release);
    const UpdateVersion installed = VersionOf(wizard.PublishedVersion(), wizard.PublishedRelease());
    if (s.Version <= installed) {
        refusal = Format(kUpdateNotNewerText, {VersionText(s.Version), VersionText(installed)});
        return std::nullopt;
    }
    return s;
}

// A newer version exists: offered, and downloaded into the program's directory when wanted.
int16_t OfferNewerVersion(FlowPrompts& prompts, const TKDWizard& wizard, const TVersionReply& reply, bool showResult) {
    // With the vendor's key configured, the update must carry the vendor's signature for its
    // name and for a version above the installed one.
    const UpdatePublicKey key = wizard.Config().UpdateKey();
    std::optional<UpdateSignature> signature;
    if (IsUpdateKeySet(key)) {
        std::string refusal;
        signature = SignatureToCheck(wizard, key, reply, refusal);
        if (!signature) {
            prompts.Warn(refusal);
            return vsNoCheck;
        }
    }
    if (!prompts.Ask(vt::kDownloadQuestion)) return vsNoCheck;
    const FtpLogon logon = SplitUrlCredentials(reply.DownloadUrl, wizard.Config().Text(ConfigField::ServiceEMail));
    UpdateDownload download;
    download.Url = logon.Url;
    download.UserName = logon.UserName;
    download.Password = logon.Password;
    download.ShowResult = showResult;
    download.Port = vt::kFtpPort;
    download.PostDownloadMessage = reply.PostDownloadMessage;
    download.Signature = std::move(signature);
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

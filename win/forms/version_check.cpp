// The version check: when it is due, its questions, the exchange in TFtpCheckForm and what
// follows each of its ends.
#include "win/forms/version_check.h"

#include "ftp/ftp_url.h"
#include "update/version_check.h"
#include "update/version_check_texts.h"
#include "win/forms/error_form.h"
#include "win/forms/ftp_check_form.h"
#include "win/forms/ftp_download.h"
#include "win/ui/form_building.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace vt = version_text;

namespace {

// A newer version exists: offered, and downloaded into the program's directory when wanted.
int16_t OfferNewerVersion(HWND owner, TKDWizard& wizard, const TVersionReply& reply, bool showResult) {
    if (!QuestionBox(owner, vt::kDownloadQuestion)) return vsNoCheck;
    const FtpLogon logon = SplitUrlCredentials(reply.DownloadUrl, wizard.Config().Text(ConfigField::ServiceEMail));
    FtpDownloadArgs args;
    args.Url = logon.Url;
    args.UserName = logon.UserName;
    args.Password = logon.Password;
    args.ShowResult = showResult;
    args.IsSoftware = true;
    args.Port = vt::kFtpPort;
    args.PostDownloadMessage = reply.PostDownloadMessage;
    // With the vendor's key configured, the update must carry the vendor's signature; one the
    // server did not send counts as all zero and fails.
    const UpdatePublicKey key = wizard.Config().UpdateKey();
    if (IsUpdateKeySet(key)) args.Signature = UpdateSignature{key, reply.UpdateSignature.value_or(UpdateSignatureBytes{})};
    return NewerVersionStatus(reply.UpdateStatus, FtpDownload(owner, wizard, args));
}

}  // namespace

VersionCheckResult CheckVersion(HWND owner, TKDWizard& wizard, bool autoCheck, bool showResult) {
    const double now = wizard.Now();
    const double lastCheck = wizard.State().LastCheckDate;
    const auto interval = static_cast<uint8_t>(wizard.Config().Number(ConfigField::CheckInterval));
    if (!VersionCheckDue(autoCheck, lastCheck, interval, now)) return {};
    const int days = DaysSinceLastCheck(lastCheck, now);
    // Recorded (and written) before any question: a declined check waits a whole interval too.
    wizard.SetLastCheckDate(now);

    if (autoCheck && days > 0 && !QuestionBox(owner, DaysSinceCheckQuestion(days))) return {};
    if (!QuestionBox(owner, vt::kConnectedQuestion)) return {};

    TFtpCheckForm form(wizard);
    const int result = WithHourglass([&] { return form.ShowModal(owner); });
    if (result != cfReplied) {
        wizard.ForgetPostDownloadMessage();
        if (result == cfErrorReport)
            ShowErrorForm(owner, wizard, form.ServerError().Problem, form.ServerError().Detail);
        return {};
    }
    const TVersionReply& reply = form.Reply();
    wizard.RecordVersionReply(reply);
    if (!reply.NewerVersion()) {
        WarningBox(owner, vt::kLatestVersion);
        return {false, vsLatest};
    }
    const int16_t status = OfferNewerVersion(owner, wizard, reply, showResult);
    return {status == vsDownloaded || status == vsDownloadedOther, status};
}

}  // namespace kdw

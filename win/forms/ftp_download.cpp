// The download operation: address and file-name checks, overwrite question, the download window.
#include "win/forms/ftp_download.h"

#include "common/format.h"
#include "common/text.h"
#include "ftp/ftp_texts.h"
#include "ftp/ftp_url.h"
#include "win/forms/ftp_form.h"
#include "win/state/state_folders.h"
#include "win/ui/form_building.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace {

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool FtpDownload(HWND owner, TKDWizard& wizard, const FtpDownloadArgs& args) {
    std::optional<FtpUrl> url = SplitFtpUrl(args.Url);
    if (!url) {
        WarningBox(owner, InvalidFtpUrlText(args.Url));
        return false;
    }
    // The name comes from the server's side: it must not lead out of the program's directory,
    // nor be one that Windows loads from there as part of the program.
    if (const std::optional<std::string> problem = LocalFileNameProblem(url->FileName, ExtractFileName(HostProgramPath()))) {
        WarningBox(owner, *problem);
        return false;
    }
    const std::string localPath = wizard.ApplicationDirectory() + url->FileName;
    if (FileExists(localPath) && !QuestionBox(owner, Format(ftp_text::kOverwriteQuestion, {UpperCase(localPath)})))
        return false;
    FtpDownloadArgs own = args;
    if (url->Port) own.Port = *url->Port;
    own.VendorName = wizard.Config().Text(ConfigField::VendorName);
    own.Passive = wizard.Config().Number(ConfigField::FtpPassive) != 0;
    own.Tls = wizard.Config().Number(ConfigField::FtpTls) != 0;
    own.Pins = wizard.Config().Pins(ConfigField::FtpKeyPins);
    // The signature must be the one made for the name the file is kept under.
    if (own.Signature) own.Signature->Name = url->FileName;
    TFTPForm form(own, std::move(*url), localPath);
    return WithHourglass([&] { return form.ShowModal(owner); }) == IDOK;
}

}  // namespace kdw

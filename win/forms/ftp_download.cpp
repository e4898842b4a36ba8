// The download operation: address check, overwrite question, the download dialog.
#include "win/forms/ftp_download.h"

namespace kdw {

bool FtpDownload(HWND, TKDWizard&, const FtpDownloadArgs&) { return false; }

}  // namespace kdw

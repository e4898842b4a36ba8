// FtpDownload: fetches one file from an FTP server into the host program's directory in the
// download dialog, with its questions and closing message.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "config/key_pins.h"
#include "core/kdw_wizard.h"
#include "update/update_signature.h"

namespace kdw {

struct FtpDownloadArgs {
    std::string Url;  // host name, "/", remote path
    std::string UserName;
    std::string Password;
    bool ShowResult = true;   // a closing message after a successful download
    bool IsSoftware = false;  // a software package: frame caption and closing message say so
    uint16_t Port = 21;
    // Passive data connection from the start; otherwise active, passive when that fails.
    bool Passive = false;
    // Explicit TLS on the control and data connections, trusting a server whose key is one of
    // the pins, or with none, one whose certificate the system finds valid for the host name.
    bool Tls = false;
    KeyPins Pins;
    // Shown instead of the server's reply when it answers 550; empty for the reply itself.
    std::string DownloadFailureText;
    // Shown after a software download instead of the install hint, when not empty.
    std::string PostDownloadMessage;
    // The vendor the closing message tells the user to ask about a program nothing verified.
    std::string VendorName;
    // When given, the downloaded file must carry this signature under this key; a file that
    // does not is deleted and the download fails.
    std::optional<UpdateSignature> Signature;
};

// True when the whole file arrived (and, when asked, its signature matched). False when the
// address is not valid, the user declined to overwrite an existing file or cancelled, or the
// download failed; the user has been told why.
bool FtpDownload(HWND owner, TKDWizard& wizard, const FtpDownloadArgs& args);

}  // namespace kdw

// FlowPrompts: what the flows that follow the ordering wizard, the resume and the version check
// need from the windows: questions and warning boxes, the progress windows that run an
// exchange, the error report form, the printed order form, the receipt's save dialog, the mail
// form and the download form. The DLL answers them with its windows; tests with a script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/order_exchange.h"
#include "exchange/version_exchange.h"
#include "protocol/order_messages.h"
#include "update/update_signature.h"

namespace kdw {

// One software download by FTP into the host program's directory.
struct UpdateDownload {
    std::string Url;  // host name, "/", remote path
    std::string UserName;
    std::string Password;
    bool ShowResult = true;  // a closing message after a successful download
    uint16_t Port = 21;
    // Shown after the download instead of the install hint, when not empty.
    std::string PostDownloadMessage;
    // When given, the downloaded file must carry this signature under this key.
    std::optional<UpdateSignature> Signature;
};

class FlowPrompts {
public:
    virtual ~FlowPrompts() = default;

    // A question box: true for Yes.
    virtual bool Ask(const std::string& question) = 0;
    // A warning box.
    virtual void Warn(const std::string& text) = 0;
    // Shows the progress window that runs `exchange` until it ended or the connection owner
    // gave up (then with exchange.GiveUp); returns when the window closed.
    virtual void RunOrderExchange(OrderExchange& exchange) = 0;
    virtual void RunVersionExchange(VersionExchange& exchange) = 0;
    // The error report form with the server's report.
    virtual void ShowErrorReport(const TErrorReport& report) = 0;
    // Prints the order form of the pending order (which finishes it once printed); true when
    // it was printed. A failure is the printing's own to tell.
    virtual bool PrintOrderForm() = 0;
    // The save dialog of the receipt's backup copy: the chosen file, or none.
    virtual std::optional<std::string> ChooseReceiptCopy() = 0;
    // The mail form sending the order confirmation; true when the server took the mail.
    virtual bool SendMail(const std::vector<std::string>& bodyLines) = 0;
    // The download form; true when the whole file arrived (and its signature matched).
    virtual bool Download(const UpdateDownload& download) = 0;
    // The local date and time as the receipt prints them.
    virtual std::string LocalDateTime() = 0;
};

}  // namespace kdw

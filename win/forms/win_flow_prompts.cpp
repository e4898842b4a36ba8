// The flows' prompts as boxes, dialogs and progress windows.
#include "win/forms/win_flow_prompts.h"

#include <commdlg.h>

#include "win/forms/confirmation_mail.h"
#include "win/forms/error_form.h"
#include "win/forms/version_check_form.h"
#include "win/forms/ftp_download.h"
#include "win/forms/order_steps.h"
#include "win/forms/order_transaction_form.h"
#include "win/ui/form_building.h"
#include "win/ui/message_box.h"

namespace kdw {

bool WinFlowPrompts::Ask(const std::string& question) { return QuestionBox(owner_, question); }

void WinFlowPrompts::Warn(const std::string& text) { WarningBox(owner_, text); }

void WinFlowPrompts::RunOrderExchange(OrderExchange& exchange) {
    auto form = std::make_unique<TOrderTransactionForm>(exchange);
    form->KeepWindowAfterClose();
    form->ShowModal(owner_);
    // A window whose exchange did not end (the loop left for the host's quit) goes with it.
    if (exchange.Ended()) endedWindow_ = std::move(form);
}

void WinFlowPrompts::RunVersionExchange(VersionExchange& exchange) {
    auto form = std::make_unique<TVersionCheckForm>(exchange);
    form->KeepWindowAfterClose();
    WithHourglass([&] { return form->ShowModal(owner_); });
    if (exchange.Ended()) endedWindow_ = std::move(form);
}

void WinFlowPrompts::ShowErrorReport(const TErrorReport& report) {
    ShowErrorForm(owner_, wizard_, report.Problem, report.Detail);
}

bool WinFlowPrompts::PrintOrderForm() { return PrintOrderFormStep(owner_, wizard_); }

// The backup copy of the receipt goes where the customer chooses in the save dialog.
std::optional<std::string> WinFlowPrompts::ChooseReceiptCopy() {
    char file[MAX_PATH] = "c:\\receipt.txt";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "c:\\";
    ofn.lpstrTitle = "Copy Receipt To Disk";
    ofn.lpstrDefExt = "txt";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&ofn)) return std::nullopt;
    return std::string(file);
}

bool WinFlowPrompts::SendMail(const std::vector<std::string>& bodyLines) {
    return MailOrderConfirmation(owner_, wizard_, bodyLines);
}

bool WinFlowPrompts::Download(const UpdateDownload& download) {
    FtpDownloadArgs args;
    args.Url = download.Url;
    args.UserName = download.UserName;
    args.Password = download.Password;
    args.ShowResult = download.ShowResult;
    args.IsSoftware = true;
    args.Port = download.Port;
    args.PostDownloadMessage = download.PostDownloadMessage;
    args.Signature = download.Signature;
    return FtpDownload(owner_, wizard_, args);
}

// The local date and time in the system's short date and long time formats.
std::string WinFlowPrompts::LocalDateTime() {
    char date[80] = "";
    char time[80] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, sizeof time);
    return std::string(date) + " " + time;
}

}  // namespace kdw

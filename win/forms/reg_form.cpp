// The online order transaction window.
#include "win/forms/reg_form.h"

#include <commdlg.h>

#include "common/format.h"
#include "common/text.h"
#include "core/library_version.h"
#include "win/files/win_file_layer.h"
#include "win/forms/confirmation_mail.h"
#include "win/forms/error_form.h"
#include "win/ui/form_building.h"
#include "win/ui/message_box.h"
#include "wizard/order_transaction.h"
#include "wizard/receipt_file.h"
#include "wizard/transaction_texts.h"

namespace kdw {

namespace tt = transaction_text;

namespace {

constexpr int kMemoId = 100;
constexpr UINT_PTR kPollTimerId = 1;

std::string FailureMessage() { return Format(tt::kUploadFailed, {std::string(kWizardDisplayName)}); }

TServerConnectionSettings TransactionConnection(const TKDWizard& wizard) {
    TServerConnectionSettings settings;
    settings.KindName = tt::kKindName;
    settings.Servers = TransactionServers(wizard);
    settings.Port = static_cast<uint16_t>(wizard.Config().Number(ConfigField::OrderServerPort));
    settings.TimeOutSeconds = static_cast<int>(wizard.Config().Number(ConfigField::ServerTimeOut));
    settings.TimedOutMessage = FailureMessage();
    settings.UnreachableMessage = UnableToConnectMessage(kWizardDisplayName, tt::kKindName);
    return settings;
}

// What happens next to an order whose exchange broke off: an order the server took is asked
// about later; one it never confirmed is sent again.
std::string LaterNotice(const TKDWizard& wizard) {
    return wizard.HasStateFlag(sfApprovalPending) ? Format(tt::kApprovalLater, {std::string(kWizardDisplayName)})
                                                  : FailureMessage();
}

// The local date and time in the system's short date and long time formats.
std::string LocalDateTime() {
    char date[80] = "";
    char time[80] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, sizeof time);
    return std::string(date) + " " + time;
}

// The backup copy of the receipt: the save dialog, then the same text in the chosen file.
bool SaveReceiptCopy(HWND owner, const std::vector<std::string>& lines) {
    char file[MAX_PATH] = "c:\\receipt.txt";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "Text Files (*.txt)\0*.txt\0All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = "c:\\";
    ofn.lpstrTitle = "Copy Receipt To Disk";
    ofn.lpstrDefExt = "txt";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&ofn)) return false;
    WinFileLayer files;
    WriteReceiptText(files, file, lines);
    return true;
}

}  // namespace

TRegForm::TRegForm(TKDWizard& wizard)
    : wizard_(wizard),
      password_(wizard.Config().Text(ConfigField::TransactionPassword)),
      connection_(*this, *this, TransactionConnection(wizard)),
      receiver_(kOrderReplyTypes, password_) {}

TRegForm::~TRegForm() = default;

void TRegForm::CreateControls() {
    SetWindowTextA(window_, WizardCaption().c_str());
    SetClientSize(window_, 380, 250);
    AddChild(window_, "BUTTON", tt::kFrameCaption, BS_GROUPBOX, 0, -1, 8, 6, 364, 200);
    SetLogMemo(AddChild(window_, "EDIT", "", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER,
                        0, kMemoId, 18, 26, 344, 170));
    HWND cancel = AddChild(window_, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL, 297, 216, 75, 25);
    SetFocus(cancel);
    CentreOnScreen(window_);
}

void TRegForm::FormShow() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

void TRegForm::ConnectionMade() {
    wizard_.SetLastServer(connection_.ServerAddress());
    if (UploadOrder()) receiver_.Reset();
}

void TRegForm::BytesReceived(std::span<const uint8_t> bytes) {
    try {
        while (!finished_ && !bytes.empty()) {
            // The reply is still arriving: its time-out counts from the last bytes.
            connection_.StartReplyTimeOut();
            bytes = bytes.subspan(receiver_.Feed(bytes));
            if (!receiver_.Complete()) continue;
            // Until the form speaks again, the server has nothing to say.
            connection_.StopReplyTimeOut();
            HandleReply(receiver_.Take());
        }
    } catch (const ENetTokenError& e) {
        connection_.Abort(e.what());
    }
}

void TRegForm::ConnectionLost() {
    if (finished_) return;
    receiver_.Reset();
    GiveUp(LaterNotice(wizard_));
}

bool TRegForm::UploadOrder() {
    if (wizard_.HasStateFlag(sfApprovalPending)) return RequestStatus(1);
    const TOrderMessage order = BuildOrderMessage(wizard_, surveySent_);
    Log(lkInfo, Format(tt::kUploadingLog, {std::string(tt::kKindName)}));
    if (!SendToken(ntOrder, order.Encode())) return false;
    if (order.Payment.ItemIds[0] > 0) wizard_.SetStateFlags(sfApprovalPending, 0);
    return true;
}

bool TRegForm::RequestStatus(uint8_t firstRequest) {
    if (firstRequest == 1) Log(lkInfo, tt::kRequestingLog);
    TStatusRequest request;
    request.FirstRequest = firstRequest;
    request.Reference1 = reference1_;
    request.Reference2 = reference2_;
    request.ReferenceText = referenceText_;
    request.RequestTime = wizard_.Now();
    request.ProductNumber = wizard_.ProductNumber();
    request.NetStamp = wizard_.State().NetStamp;
    return SendToken(ntStatusRequest, request.Encode());
}

bool TRegForm::SendToken(uint8_t type, const std::vector<uint8_t>& data) {
    try {
        const auto productCode = static_cast<int32_t>(wizard_.Config().Number(ConfigField::ProductCode));
        connection_.Send(BuildNetToken(MakeNetTokenHeader(type, productCode), password_, data));
        // A server that goes silent before its reply is complete is given up on after the
        // configured time-out, as one that never answers the connect.
        connection_.StartReplyTimeOut();
        // A socket error has ended the exchange as a disconnect does: nothing counts as sent.
        return !connection_.Ended();
    } catch (const ENetTokenError& e) {
        connection_.Abort(e.what());
        return false;
    }
}

void TRegForm::HandleReply(const TNetToken& token) {
    switch (token.Header.Type) {
    case ntWait: HandleWaitNotice(); break;
    case ntReceipt: HandleReceipt(TReceiptData::Decode(token.Payload)); break;
    case ntMessage: HandleMessage(TServerMessage::Decode(token.Payload)); break;
    case ntErrorReport: HandleErrorReport(TErrorReport::Decode(token.Payload)); break;
    default: break;
    }
}

void TRegForm::HandleWaitNotice() {
    if (++waitNotices_ <= tt::kMaxWaitNotices) {
        StartTimer();
        return;
    }
    // The order stays pending: a later resume asks the same server for its status.
    connection_.Close();
    Log(lkError, tt::kTimedOutLog);
    ShowWindow(window_, SW_HIDE);
    WarningBox(Opener(), tt::kTimedOutWarning);
    Finish(rfFailed);
}

void TRegForm::HandleReceipt(const TReceiptData& reply) {
    if (reply.NetStamp[0] != 0 && reply.NetStamp[1] != 0) wizard_.SetNetStamp(reply.NetStamp);
    if (surveySent_) wizard_.SetStateFlags(sfSurveySent, 0);
    if (reply.IsComplete()) {
        CompleteOrder(reply);
        return;
    }
    if (wizard_.HasStateFlag(sfApprovalPending)) {
        reference1_ = reply.Reference1;
        reference2_ = reply.Reference2;
        referenceText_ = reply.ReferenceText;
        ticks_ = 0;
        StartTimer();
        return;
    }
    // Nothing awaits an approval: the server took what was sent.
    wizard_.FinishOrder();
    Log(lkInfo, tt::kCompletedLog);
    connection_.Close();
    ShowWindow(window_, SW_HIDE);
    WarningBox(Opener(), tt::kThankYou);
    Finish(rfCompleted);
}

void TRegForm::CompleteOrder(const TReceiptData& reply) {
    const std::string server = connection_.ServerAddress();
    connection_.Close();
    Log(lkInfo, tt::kCompletedLog);
    // The receipt is written before the order is finished, so an order is never lost to a
    // receipt that could not be written.
    const ReceiptInputs inputs = MakeReceiptInputs(wizard_, reply, reply.ProofOfPurchase, server, LocalDateTime());
    const std::string path = wizard_.ApplicationDirectory() + tt::kReceiptFileName;
    ShowWindow(window_, SW_HIDE);
    std::vector<std::string> lines;
    try {
        WinFileLayer files;
        lines = WriteReceiptFile(files, path, BuildReceipt(inputs, ReceiptForm::File).Lines);
    } catch (const EKDWError& e) {
        // Without its receipt the order is not finished: it stays pending, and the next try
        // asks the server for the approval again and writes the receipt then.
        WarningBox(Opener(), std::string(e.what()) + "||" + LaterNotice(wizard_));
        Finish(rfFailed);
        return;
    }
    wizard_.MarkModulesBought(OrderedModules(wizard_));
    wizard_.FinishOrder();
    try {
        if (QuestionBox(Opener(), Format(tt::kBackupQuestion, {path})) ||
            QuestionBox(Opener(), tt::kBackupQuestionAgain))
            SaveReceiptCopy(Opener(), lines);
    } catch (const EKDWError& e) {
        WarningBox(Opener(), e.what());
    }
    SendOrderConfirmation(Opener(), wizard_, BuildReceipt(inputs, ReceiptForm::Mail).Lines, false);
    WarningBox(Opener(), tt::kThankYou);
    Finish(rfCompleted);
}

void TRegForm::HandleMessage(const TServerMessage& message) {
    StopTimer();
    ticks_ = 0;
    if (message.KeepsOrder()) wizard_.SetStateFlags(0, sfApprovalPending);
    else wizard_.FinishOrder();
    ShowWindow(window_, SW_HIDE);
    connection_.Close();
    WarningBox(Opener(), message.Text);
    Finish(rfFailed);
}

void TRegForm::HandleErrorReport(const TErrorReport& report) {
    StopTimer();
    ticks_ = 0;
    // The order stays stored (and pending when it was): a server's error loses no order.
    serverError_ = report;
    connection_.Close();
    Finish(rfErrorReport);
}

void TRegForm::GiveUp(std::string_view message) {
    finished_ = true;
    StopTimer();
    // The order stays stored; the message says why, the notice what happens to the order now.
    const std::string later = LaterNotice(wizard_);
    if (message == later || message == FailureMessage()) TProgressForm::GiveUp(later);
    else TProgressForm::GiveUp(std::string(message) + "||" + later);
}

void TRegForm::PollTick() {
    StopTimer();
    ++ticks_;
    Log(lkInfo, Format(tt::kWaitingLog, {static_cast<long long>(2 * ticks_)}));
    if (ticks_ > tt::kTicksBeforeStatusRequest) RequestStatus(0);
    else StartTimer();
}

void TRegForm::StartTimer() { SetTimer(window_, kPollTimerId, ApprovalPollMillis(), nullptr); }

void TRegForm::StopTimer() {
    if (window_) KillTimer(window_, kPollTimerId);
}

void TRegForm::Finish(int result) {
    finished_ = true;
    StopTimer();
    Close(result);
}

bool TRegForm::Command(int id, int) {
    if (id != IDCANCEL) return false;
    StopTimer();
    connection_.Cancel();
    Finish(rfFailed);
    return true;
}

bool TRegForm::Message(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    if (connection_.FormMessage(message, result)) return true;
    if (message != WM_TIMER || wParam != kPollTimerId) return false;
    PollTick();
    result = TRUE;
    return true;
}

void TRegForm::Destroy() {
    StopTimer();
    connection_.Close();
}

int RunRegForm(HWND owner, TKDWizard& wizard) {
    TRegForm form(wizard);
    const int result = form.ShowModal(owner);
    if (result == rfErrorReport)
        ShowErrorForm(owner, wizard, form.ServerError().Problem, form.ServerError().Detail);
    return result;
}

}  // namespace kdw

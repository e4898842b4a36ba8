// The upload step, the transaction's ends and the resume.
#include "flows/order_flow.h"

#include "common/format.h"
#include "common/kdw_error.h"
#include "core/library_version.h"
#include "documents/receipt.h"
#include "flows/confirmation_flow.h"
#include "wizard/order_transaction.h"
#include "wizard/receipt_file.h"
#include "wizard/reg_wizard.h"
#include "wizard/transaction_texts.h"

namespace kdw {

namespace tt = transaction_text;

namespace {

bool OrderPending(const TKDWizard& wizard) { return (wizard.PendingMask() & pmOrder) != 0; }

// After enough failed uploads the customer may turn the order into a printed order form.
bool OfferPrintedForm(FlowPrompts& prompts, TKDWizard& wizard) {
    const auto threshold = wizard.Config().Number(ConfigField::PrintFormAfterRetries);
    if (!OrderPending(wizard) || wizard.State().UploadRetries <= threshold || wizard.HasStateFlag(sfApprovalPending))
        return false;
    if (!prompts.Ask(Format(tt::kPrintInsteadQuestion, {std::string(kWizardDisplayName)}))) return false;
    TPendingOrder order = *wizard.PendingOrder();
    order.Payment.PayTypeFlags = ptfCardByFax;
    wizard.StorePendingOrder(order);
    prompts.PrintOrderForm();
    wizard.ResetUploadRetries();
    return true;
}

void OfferBackupCopy(FlowPrompts& prompts, FileLayer& files, const std::string& path,
                     const std::vector<std::string>& lines) {
    try {
        if (!prompts.Ask(Format(tt::kBackupQuestion, {path})) && !prompts.Ask(tt::kBackupQuestionAgain)) return;
        if (const std::optional<std::string> copy = prompts.ChooseReceiptCopy()) WriteReceiptText(files, *copy, lines);
    } catch (const EKDWError& e) {
        prompts.Warn(e.what());
    }
}

}  // namespace

TransactionResult CompleteOrder(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard, const OrderOutcome& outcome) {
    const TReceiptData& reply = outcome.Receipt;
    // The code of a completed order is kept; a later complete reply without one prints it.
    if (!reply.ProofOfPurchase.empty()) wizard.SetProofOfPurchase(reply.ProofOfPurchase);
    const ReceiptInputs inputs =
        MakeReceiptInputs(wizard, reply, wizard.ProofOfPurchase(), outcome.Server, prompts.LocalDateTime());
    const std::string path = wizard.ApplicationDirectory() + tt::kReceiptFileName;
    std::vector<std::string> lines;
    try {
        // The receipt is written before the order is finished, so an order is never lost to a
        // receipt that could not be written: it stays pending, and the next try asks the server
        // for the approval again and writes the receipt then.
        lines = WriteReceiptFile(files, path, BuildReceipt(inputs, ReceiptForm::File).Lines);
        // The purchase is recorded in one write; when it fails nothing of it is kept.
        wizard.RecordPurchase(OrderedModules(wizard));
    } catch (const EKDWError& e) {
        prompts.Warn(OrderGiveUpNotice(wizard, e.what()));
        return TransactionResult::Failed;
    }
    OfferBackupCopy(prompts, files, path, lines);
    SendConfirmationMail(prompts, files, wizard, BuildReceipt(inputs, ReceiptForm::Mail).Lines, false);
    prompts.Warn(tt::kThankYou);
    return TransactionResult::Completed;
}

TransactionResult RunTransaction(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard) {
    OrderExchange exchange(wizard);
    prompts.RunOrderExchange(exchange);
    const OrderOutcome& outcome = exchange.Outcome();
    switch (outcome.End) {
    case OrderEnd::Receipt: return CompleteOrder(prompts, files, wizard, outcome);
    case OrderEnd::Accepted:
        prompts.Warn(outcome.Notice);
        return TransactionResult::Completed;
    case OrderEnd::ErrorReport:
        prompts.ShowErrorReport(outcome.ServerError);
        return TransactionResult::ErrorReport;
    case OrderEnd::Failed:
        if (!outcome.Notice.empty()) prompts.Warn(outcome.Notice);
        return TransactionResult::Failed;
    case OrderEnd::Cancelled:
    case OrderEnd::Running: break;
    }
    return TransactionResult::Failed;
}

UploadResult UploadPending(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard) {
    if (wizard.PendingMask() == 0) return {true, true};
    if (TransactionServers(wizard).empty()) {
        // No order server is configured: the order stays kept, and the customer is told so.
        prompts.Warn(OrderKeptNotice(wizard));
        return {};
    }
    if (OfferPrintedForm(prompts, wizard)) return {};
    wizard.CountUploadRetry();
    if (!prompts.Ask(tt::kConnectedQuestion)) {
        prompts.Warn(OrderGiveUpNotice(wizard, {}));
        return {};
    }
    wizard.NoteUploadAttempt();
    const bool completed = RunTransaction(prompts, files, wizard) == TransactionResult::Completed;
    if (completed) wizard.NoteUploadSuccess();
    return {completed, completed || wizard.PendingMask() == 0};
}

bool ResumePendingWork(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard) {
    ResumeKeptConfirmation(prompts, files, wizard);
    const UploadResult upload = UploadPending(prompts, files, wizard);
    return upload.Settled && KeptConfirmationSettled(wizard);
}

}  // namespace kdw

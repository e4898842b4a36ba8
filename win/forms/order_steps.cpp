// What follows a finished ordering wizard.
#include "win/forms/order_steps.h"

#include <exception>

#include "common/format.h"
#include "core/library_version.h"
#include "win/forms/reg_form.h"
#include "win/print/print_order_form.h"
#include "win/ui/message_box.h"
#include "wizard/order_transaction.h"
#include "wizard/reg_wizard.h"
#include "wizard/transaction_texts.h"

namespace kdw {

namespace tt = transaction_text;

namespace {

bool OrderPending(const TKDWizard& wizard) { return (wizard.PendingMask() & pmOrder) != 0; }

// After enough failed uploads the customer may turn the order into a printed order form.
bool OfferPrintedForm(HWND owner, TKDWizard& wizard) {
    const auto threshold = wizard.Config().Number(ConfigField::PrintFormAfterRetries);
    if (!OrderPending(wizard) || wizard.State().UploadRetries <= threshold || wizard.HasStateFlag(sfApprovalPending))
        return false;
    if (!QuestionBox(owner, Format(tt::kPrintInsteadQuestion, {std::string(kWizardDisplayName)}))) return false;
    TPendingOrder order = *wizard.PendingOrder();
    order.Payment.PayTypeFlags = ptfCardByFax;
    wizard.StorePendingOrder(order);
    PrintOrderFormStep(owner, wizard);
    wizard.ResetUploadRetries();
    return true;
}

}  // namespace

bool UploadPendingStep(HWND owner, TKDWizard& wizard) {
    if (wizard.PendingMask() == 0) return true;
    if (TransactionServers(wizard).empty()) {
        // No order server is configured: the order stays kept, and the customer is told so.
        WarningBox(owner, OrderKeptNotice(wizard));
        return false;
    }
    if (OfferPrintedForm(owner, wizard)) return false;
    wizard.CountUploadRetry();
    if (!QuestionBox(owner, tt::kConnectedQuestion)) {
        WarningBox(owner, wizard.HasStateFlag(sfApprovalPending)
                              ? Format(tt::kApprovalLater, {std::string(kWizardDisplayName)})
                              : Format(tt::kUploadFailed, {std::string(kWizardDisplayName)}));
        return false;
    }
    wizard.NoteUploadAttempt();
    const bool completed = RunRegForm(owner, wizard) == rfCompleted;
    if (completed) wizard.NoteUploadSuccess();
    return completed || wizard.PendingMask() == 0;
}

bool PrintOrderFormStep(HWND owner, TKDWizard& wizard, const PrintTarget& target) {
    try {
        return PrintOrderForm(owner, wizard, target);
    } catch (const std::exception& e) {
        // No printer, or the printer failed: the customer is told, and the order stays kept for
        // another try (KDW_RW_GetOrderInProgress and the pending records still hold it).
        WarningBox(owner, e.what());
        return false;
    }
}

}  // namespace kdw

// The ordering wizard's entry options per show type and the processing of its result.
#include "wizard/reg_wizard.h"

#include "common/format.h"
#include "core/export_frame.h"
#include "orders/pay_kinds.h"
#include "state/wizard_state.h"
#include "wizard/wizard_texts.h"

namespace kdw {

namespace {
constexpr int kMaxShowType = 6;
constexpr int kMaxModuleNum = 63;
}  // namespace

void CheckShowWizardArgs(int showType, int moduleNum) {
    if (showType < 0 || showType > kMaxShowType) throw EKDWError(kInvalidShowTypeMessage);
    if (moduleNum != -1) CheckNum(moduleNum, kMaxModuleNum);
}

bool OrderMustComplete(const TKDWizard& wizard) { return wizard.HasStateFlag(sfApprovalPending); }

WizardEntry RegWizardEntry(const TKDWizard& wizard, int showType) {
    WizardEntry entry;
    entry.ApplyPayOptions(static_cast<uint32_t>(wizard.Config().Number(ConfigField::PayOptions)));
    // A state that holds both marks (left by earlier releases, where reading the agreement
    // read-only marked it shown) has no acceptance in it: the agreement is shown again.
    entry.AgreementAccepted = wizard.HasStateFlag(sfAgreementShown) && !wizard.HasStateFlag(sfAgreementDeclined);
    entry.SurveyDone = wizard.State().Survey.SurveyDone;
    entry.OrderMustComplete = OrderMustComplete(wizard);
    entry.ProductName = wizard.Config().Text(ConfigField::ProductName);
    entry.CancelAllowed = showType == swOrderCancelable;
    entry.CanReturn = showType == swCustomerInfo || showType == swCustomerInfoReturn;
    entry.InfoOnly = showType == swCustomerInfo;
    entry.AgreementOnly = showType == swAgreementOnly;
    return entry;
}

AfterWizard FinishRegWizard(TKDWizard& wizard, const WizardClose& close, const WizardEntry& entry) {
    const StateFlagChange change = close.agreementMarks;
    if (change.set || change.clear) wizard.SetStateFlags(change.set, change.clear);
    if (close.result != WizardResult::Finished) return AfterWizard::Nothing;
    // A form that collected only the customer's details (CanReturn) leaves any order pending
    // where it was; the upload step then sends what still waits.
    const std::optional<TPendingOrder>& order = wizard.PendingOrder();
    if (order && !order->NeedsUpload() && !entry.CanReturn) return AfterWizard::PrintOrderForm;
    return AfterWizard::UploadPending;
}

std::string OrderKeptNotice(const TKDWizard& wizard) {
    if ((wizard.PendingMask() & pmOrder) == 0) return "";
    return Format(wizard_text::kOrderKeptForUpload, {wizard.Config().Text(ConfigField::VendorName)});
}

}  // namespace kdw

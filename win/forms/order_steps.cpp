// What follows a finished ordering wizard.
#include "win/forms/order_steps.h"

#include <exception>

#include "win/print/print_order_form.h"
#include "win/ui/message_box.h"
#include "wizard/reg_wizard.h"

namespace kdw {

bool UploadPendingStep(HWND owner, TKDWizard& wizard) {
    if (wizard.PendingMask() == 0) return true;
    // The online transaction is not part of this build: the order stays in the state, where
    // KDW_RW_GetUploadPending reports it, until a build that can send it runs. The customer is
    // told so, rather than left with a wizard that closed without a word.
    WarningBox(owner, OrderKeptNotice(wizard));
    return false;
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

// The printed order form step.
#include "win/forms/order_steps.h"

#include <exception>

#include "win/print/print_order_form.h"
#include "win/ui/message_box.h"

namespace kdw {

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

// What follows a finished ordering wizard.
#include "forms/order_steps.h"

namespace kdw {

bool UploadPendingStep(HWND, TKDWizard& wizard) {
    if (wizard.PendingMask() == 0) return true;
    // The online transaction is not part of this build: the order stays in the state, where
    // KDW_RW_GetUploadPending reports it, until a build that can send it runs.
    OutputDebugStringA("Kdw32: the order paid by card over the Internet is kept for its upload; "
                       "this build does not send orders online.\n");
    return false;
}

bool PrintOrderFormStep(HWND, TKDWizard&) {
    OutputDebugStringA("Kdw32: the order paid on paper is kept; its order form is printed by a later build.\n");
    return false;
}

}  // namespace kdw

// Opening the ordering wizard for the host: the argument checks, the options the form is opened
// with for each show type, and what the wizard core does with the code the form closes with.
#pragma once

#include <cstdint>
#include <string>

#include "core/kdw_wizard.h"
#include "wizard/page_flow.h"
#include "wizard/wizard_options.h"

namespace kdw {

inline constexpr const char* kInvalidShowTypeMessage = "Invalid ShowWizard Type";

// Show types a host passes to KDW_RW_ShowRegWizard.
enum ShowWizardType : int {
    swOrder = 0,           // the whole wizard
    swOrderAgain = 1,      // the same, from a host's "buy" command
    swOrderReminder = 2,   // the same, from a host's reminder
    swOrderCancelable = 3, // the whole wizard; Cancel stays available even for an order in progress
    swCustomerInfo = 4,    // customer details and survey, then Finish
    swAgreementOnly = 5,   // the licence agreement, read-only
    swCustomerInfoReturn = 6,  // as 4; Back from the first page shown returns to the host
};

// Raises the show-type message for a type outside 0..6, then the "Num" message for a module
// number other than -1 and 0..63, in that order.
void CheckShowWizardArgs(int showType, int moduleNum);

// True while the wizard core holds an order that must be completed: one that the order server
// has and whose payment approval is awaited. Cancel is then withheld unless the host allows it.
// An order that only waits for its upload does not count: nothing was charged yet, the
// customer may leave a later wizard, and the order stays kept for its upload.
bool OrderMustComplete(const TKDWizard& wizard);

// The entry options of the form for a show type, from the wizard's configuration and state.
WizardEntry RegWizardEntry(const TKDWizard& wizard, int showType);

// What follows a closed form.
enum class AfterWizard { Nothing, PrintOrderForm, UploadPending };

// Records the agreement marks of the closed form (writing the state) and says which step
// follows: the printed order form for a finished order paid on paper, otherwise the upload step
// (which finds nothing to do when no order waits), nothing for other codes.
AfterWizard FinishRegWizard(TKDWizard& wizard, const WizardClose& close, const WizardEntry& entry);

// The warning the upload step shows while orders are not sent online yet: the order is kept and
// will be sent later. Empty when no order waits for its upload.
std::string OrderKeptNotice(const TKDWizard& wizard);

}  // namespace kdw

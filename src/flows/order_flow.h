// What follows a finished ordering wizard for an order paid by card over the Internet, and the
// resume of pending work, as flows: the upload step with its questions, the transaction run in
// its window, and the completed order's receipt, backup copy, confirmation mail and thanks.
#pragma once

#include "core/kdw_wizard.h"
#include "exchange/order_exchange.h"
#include "files/file_layer.h"
#include "flows/flow_prompts.h"

namespace kdw {

enum class TransactionResult { Completed, Failed, ErrorReport };

struct UploadResult {
    // An order was completed now, or none was waiting to be sent (the customer's details
    // only): what KDW_RW_ShowRegWizard reports as 1. An order the server refused or discarded
    // is not.
    bool Completed = false;
    // Nothing is left to upload for now (completed, or no order pending any more).
    bool Settled = false;
};

// Runs one transaction in its window and acts on its outcome: a complete receipt completes the
// order (CompleteOrder), a server's error report goes to the error report form, every other end
// shows its notice.
TransactionResult RunTransaction(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard);

// The completed order: the proof-of-purchase code kept (an empty one in the reply leaves the
// code kept before), RECEIPT.TXT written, the purchase recorded, the backup copy offered, the
// confirmation mailed and the customer thanked. A receipt or a record that cannot be written
// is warned of and the order stays pending, to be completed by a later resume.
TransactionResult CompleteOrder(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard, const OrderOutcome& outcome);

// The upload step: offers the printed order form after enough failed uploads, counts the
// attempt, asks whether the customer is connected and runs the transaction.
UploadResult UploadPending(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard);

// KDW_RW_ResumeUpload: the kept confirmation first, then the pending order; true when nothing
// is still waiting that a later resume will try again.
bool ResumePendingWork(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard);

}  // namespace kdw

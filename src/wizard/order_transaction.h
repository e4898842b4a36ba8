// The online order transaction without its window: which servers it may use, the order message
// built from the wizard's state, the receipt's inputs, what an approved order leaves behind,
// and the receipt file with the older receipts kept below the new one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "documents/receipt.h"
#include "protocol/order_messages.h"

namespace kdw {

// The servers one transaction may try: only the remembered server while an approval is
// awaited, only the fallback server for more than one copy, otherwise every listed server.
std::vector<std::string> TransactionServers(const TKDWizard& wizard);

// The order of the pending order with the customer, the survey answers not sent yet, the
// NetStamp and the product number. `surveyIncluded` tells whether answers went with it.
TOrderMessage BuildOrderMessage(const TKDWizard& wizard, bool& surveyIncluded);

// The receipt of the pending order as the server completed it.
ReceiptInputs MakeReceiptInputs(const TKDWizard& wizard, const TReceiptData& reply, const std::string& proofOfPurchase,
                                const std::string& serverAddress, const std::string& dateTime);

// The modules of the sales items the pending order bought.
uint64_t OrderedModules(TKDWizard& wizard);

// The new receipt, then (when there is an older one) an empty line, a line of 50 "-", an empty
// line and the older receipt's lines.
std::vector<std::string> ReceiptFileLines(const std::vector<std::string>& receipt,
                                          const std::vector<std::string>& olderReceipt);

}  // namespace kdw

// The order the wizard keeps until it is completed: its payment record and its order lines.
#pragma once

#include "orders/order_key.h"
#include "orders/order_lines.h"
#include "orders/payment_info.h"

namespace kdw {

struct TPendingOrder {
    TPaymentInfo Payment;
    OrderLines Lines;
    // Made when the order is first stored (TKDWizard::StorePendingOrder).
    OrderKey Key{};

    // Paid by card over the Internet: the order server must have it before it is complete.
    bool NeedsUpload() const { return Payment.PayTypeFlags == ptfCardByInternet; }

    bool operator==(const TPendingOrder&) const = default;
};

}  // namespace kdw

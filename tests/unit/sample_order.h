// One card order for tests of the order transaction: a customer and the payment of two items
// (10.00 and 5.50) bought twice, with tax and handling.
#pragma once

#include "orders/customer_record.h"
#include "orders/order_lines.h"
#include "orders/payment_info.h"

namespace kdw::test {

inline constexpr const char* kSampleCardNumber = "4111111111111111";

inline TCustomerInfo SampleCustomer() {
    TCustomerInfo c;
    c.FirstName = "Alice";
    c.Initial = 'B';
    c.LastName = "Walker";
    c.CountryId = 1;
    c.Address1 = "12 Main Street";
    c.City = "Albany";
    c.Province = "NY";
    c.PostalCode = "12207";
    c.EMailAddress = "alice@example.com";
    return c;
}

inline TPaymentInfo SampleCardPayment() {
    TPaymentInfo p;
    p.ItemIds = {100, 205};
    p.Quantity = 2;
    p.ExtPrice = 31.0f;
    p.SalesTax = 2.48f;
    p.Handling = 5.0f;
    p.PayTypeFlags = ptfCardByInternet;
    p.Card.CardHolder = "ALICE B WALKER";
    p.Card.CardNumber = kSampleCardNumber;
    p.Card.CardExpires = "0929";
    return p;
}

}  // namespace kdw::test

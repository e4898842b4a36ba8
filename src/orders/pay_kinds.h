// How an order is paid: the PayTypeFlags values the payment record carries.
#pragma once

#include <cstdint>

namespace kdw {

enum : uint8_t {
    ptfCash = 0x01,
    ptfCheck = 0x02,
    ptfCardByInternet = 0x04,  // sent to the order server, which asks for the payment approval
    ptfCardByFax = 0x08,       // card data sent by fax, e-mail or mail on the printed form
    ptfMoneyOrder = 0x10,
    ptfPurchaseOrder = 0x20,
};

// 4 (card by Internet) and 8 (card by fax, e-mail or mail) are the card pay types.
inline bool IsCardPayType(uint8_t payTypeFlags) {
    return payTypeFlags == ptfCardByInternet || payTypeFlags == ptfCardByFax;
}

}  // namespace kdw

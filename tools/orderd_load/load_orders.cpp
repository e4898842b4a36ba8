// Order numbers to kinds, messages and marks for the load client.
#include "load_orders.h"

#include <algorithm>
#include <cstdio>

#include "orders/pay_kinds.h"

namespace orderd_load {

namespace {

// Derives an order's kind, message, mark and cut point from its number, so client threads can make
// orders without sharing state. KindOf picks the kind, and LoadOrder builds the message and
// chooses the product whose scripted reply suits that kind. The e-mail address carries the number,
// and IndexOfMark reads it back. LoadScript and LoadOrder must agree on kWaitProduct, or the
// waiting kinds would be approved at once.
constexpr const char* kMarkPrefix = "order-";
constexpr const char* kMarkDomain = "@load.example";

}  // namespace

const char* KindName(OrderKind kind) {
    switch (kind) {
        case OrderKind::Approve: return "approve";
        case OrderKind::Wait: return "wait";
        case OrderKind::CutPoll: return "cut poll";
        case OrderKind::CutOrder: return "cut order";
        case OrderKind::Abandon: return "abandon";
    }
    return "?";
}

OrderKind KindOf(int index, int cutPercent) {
    // At most 80 slots are cut orders; the other fixed shares take 15, so at least 5 remain for
    // Approve.
    const int cut = std::clamp(cutPercent, 0, 80);
    // 37 is prime to 100, so every hundred consecutive orders meet every slot once.
    const int slot = static_cast<int>((static_cast<int64_t>(index) * 37) % 100);
    // With cutPercent 10, slots 0-9 are CutOrder, 10-12 CutPoll, 13-14 Abandon, 15-24 Wait and the
    // rest Approve. Order 3 has slot 111 % 100 = 11, so it is a CutPoll.
    if (slot < cut) return OrderKind::CutOrder;
    if (slot < cut + 3) return OrderKind::CutPoll;
    if (slot < cut + 5) return OrderKind::Abandon;
    if (slot < cut + 15) return OrderKind::Wait;
    return OrderKind::Approve;
}

std::string LoadScript() {
    return std::string("password = \"") + kPassword + "\"\nmerchant = \"LOAD-0001\"\n\n[default]\nreply = \"approve\"\n\n" +
           "[products." + std::to_string(kWaitProduct) + "]\nreply = \"wait\"\nwaits = " +
           std::to_string(kWaitNotices) + "\n";
}

kdw::TOrderMessage LoadOrder(int index, OrderKind kind) {
    kdw::TOrderMessage m;
    kdw::TCustomerInfo& c = m.Customer;
    c.FirstName = "Load";
    c.Initial = static_cast<char>('A' + index % 26);
    c.LastName = "Buyer " + std::to_string(index);
    c.CountryId = 1;
    c.Address1 = std::to_string(index % 900 + 1) + " Main Street";
    c.City = "Albany";
    c.Province = "NY";
    c.PostalCode = "12207";
    c.EMailAddress = OrderMark(index);
    c.PhoneNumber = "518-555-0100";
    kdw::TPaymentInfo& p = m.Payment;
    p.ItemIds = {100 + index % 50, 205};
    p.Quantity = static_cast<uint8_t>(1 + index % 3);
    // The amounts follow the quantity: order 1 has quantity 2, so its price is 31.00 and its tax
    // 2.48.
    p.ExtPrice = 15.5f * p.Quantity;
    p.SalesTax = 1.24f * p.Quantity;
    p.Handling = 5.0f;
    p.PayTypeFlags = kdw::ptfCardByInternet;
    p.Card.CardHolder = "LOAD BUYER";
    char last4[8];
    std::snprintf(last4, sizeof last4, "%04d", index % 10000);
    p.Card.CardNumber = std::string("411111111111") + last4;
    p.Card.CardExpires = "0929";
    m.ProductNumber = kind == OrderKind::Wait || kind == OrderKind::CutPoll ? kWaitProduct : kApproveProduct;
    return m;
}

std::string OrderMark(int index) { return kMarkPrefix + std::to_string(index) + kMarkDomain; }

int IndexOfMark(const std::string& email) {
    const std::string prefix = kMarkPrefix, domain = kMarkDomain;
    // The size must exceed prefix and domain together: at least one character lies between them,
    // and the subtractions below cannot wrap.
    if (email.size() <= prefix.size() + domain.size() || email.compare(0, prefix.size(), prefix) != 0 ||
        email.compare(email.size() - domain.size(), domain.size(), domain) != 0)
        return -1;
    const std::string digits = email.substr(prefix.size(), email.size() - prefix.size() - domain.size());
    // Nine digits at most, so stoi cannot overflow an int.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
}

// Gives 1 to tokenSize - 1, so at least one byte is sent and one held back. The token needs two
// bytes or more, since one would mean a remainder by zero. Order 3 with a 200-byte token sends 1 +
// 393 % 199 = 195 bytes.
size_t CutPoint(int index, size_t tokenSize) {
    // Spread over the whole token: inside the plain header as well as the enciphered body.
    return 1 + static_cast<size_t>(static_cast<int64_t>(index) * 131 % static_cast<int64_t>(tokenSize - 1));
}

}  // namespace orderd_load

// Printing the stored orders.
#include "order_listing.h"

#include <string>

#include "pricing/money_format.h"

namespace orderd {

namespace {

// A text a customer sent, as it may go to a terminal: control characters (an escape sequence, a
// line break that would fake a row) and the backslash are shown as \xHH.
std::string Shown(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F && b != '\\') {
            shown += c;
            continue;
        }
        shown += "\\x";
        shown += kDigits[b >> 4];
        shown += kDigits[b & 0x0F];
    }
    return shown;
}

}  // namespace

void PrintOrders(const std::vector<StoredOrder>& orders, std::ostream& out) {
    if (orders.empty()) {
        out << "no orders\n";
        return;
    }
    for (const StoredOrder& o : orders) {
        const std::string name =
            Shown(o.firstName) + (o.initial.empty() ? "" : " " + Shown(o.initial) + ".") + " " + Shown(o.lastName);
        out << "#" << o.id << "  " << o.received << "  " << o.status << "  product " << o.productNumber
            << "  netstamp " << o.netStamp1 << "/" << o.netStamp2 << "  ref " << o.reference2 << "/" << o.referenceText
            << "  " << name << " <" << Shown(o.email) << ">  items " << o.itemIds << " x" << o.quantity << "  total "
            << kdw::FormatMoney(o.extPrice + o.salesTax + o.handling) << "  " << o.cardType << " ending "
            << Shown(o.cardLast4) << " exp " << Shown(o.cardExpires) << "  proof " << o.proofOfPurchase << "\n";
    }
}

}  // namespace orderd

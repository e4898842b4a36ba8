// Printing the stored orders.
#include "order_listing.h"

#include "pricing/money_format.h"

namespace orderd {

void PrintOrders(const std::vector<StoredOrder>& orders, std::ostream& out) {
    if (orders.empty()) {
        out << "no orders\n";
        return;
    }
    for (const StoredOrder& o : orders) {
        const std::string name = o.firstName + (o.initial.empty() ? "" : " " + o.initial + ".") + " " + o.lastName;
        out << "#" << o.id << "  " << o.received << "  " << o.status << "  product " << o.productNumber
            << "  netstamp " << o.netStamp1 << "/" << o.netStamp2 << "  ref " << o.reference2 << "/" << o.referenceText
            << "  " << name << " <" << o.email << ">  items " << o.itemIds << " x" << o.quantity << "  total "
            << kdw::FormatMoney(o.extPrice + o.salesTax + o.handling) << "  " << o.cardType << " ending "
            << o.cardLast4 << " exp " << o.cardExpires << "  proof " << o.proofOfPurchase << "\n";
    }
}

}  // namespace orderd

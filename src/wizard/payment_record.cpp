// The order lines of an order.
#include "wizard/payment_record.h"

#include "common/format.h"
#include "wizard/wizard_texts.h"

namespace kdw {

// Gives ordered items their own order lines while they fit, and otherwise folds the surplus into
// one summed last line.
OrderLines BuildOrderLines(const std::vector<OrderedItem>& items) {
    OrderLines lines;
    const bool folded = items.size() > kOrderLineCount;
    // With ten items own is 7: items 0 to 6 keep their lines and lines[7] sums the other three.
    const size_t own = folded ? kOrderLineCount - 1 : items.size();
    for (size_t i = 0; i < own; ++i) lines[i] = {items[i].ItemName.substr(0, kOrderLineNameMax), items[i].UnitPrice};
    if (folded) {
        double sum = 0;
        for (size_t i = own; i < items.size(); ++i) sum += items[i].UnitPrice;
        lines[own] = {Format(wizard_text::kOtherItemsLine, {static_cast<long long>(items.size() - own)}),
                      static_cast<float>(sum)};
    }
    return lines;
}

}  // namespace kdw

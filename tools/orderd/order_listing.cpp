// Printing the stored orders.
#include "order_listing.h"

#include <nlohmann/json.hpp>
#include <string>

#include "order_json.h"
#include "pricing/money_format.h"

namespace orderd {

namespace {

// A text a customer sent, as it may go to a terminal: control characters (an escape sequence, a
// line break that would fake a row) and the backslash are shown as \xHH.
std::string Shown(const std::string& text) {
    // Works byte by byte: each input byte gives either itself or the four characters \xHH, so an
    // escape byte 0x1B becomes \x1B and a line break \x0A. The backslash itself becomes \x5C, so a
    // customer who types \x1B as plain text cannot pass for a real escape byte.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative, fail the 0x20 test and index
        // kDigits out of range. As unsigned values they pass through unchanged, which keeps UTF-8
        // letters readable.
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

// The initial brings its own space and period, or nothing: "Ann", "Q", "Lee" gives "Ann Q. Lee",
// without the initial "Ann Lee". The parts are already escaped, so callers must not pass the
// result through Shown again, or its backslashes would turn into \x5C.
std::string Name(const StoredOrder& o) {
    return Shown(o.firstName) + (o.initial.empty() ? "" : " " + Shown(o.initial) + ".") + " " + Shown(o.lastName);
}

std::string Total(const StoredOrder& o) { return kdw::FormatMoney(o.extPrice + o.salesTax + o.handling); }

// How a waiting order waits, or who decided it when.
std::string State(const StoredOrder& o) {
    // kUntilDecided marks an open-ended wait and is no count, so it is tested before waitsLeft is
    // printed as a number.
    if (o.status == "waiting")
        return o.waitsLeft == kUntilDecided ? "waiting for a decision"
                                            : "waiting, " + std::to_string(o.waitsLeft) + " waiting notices to come";
    // An empty decidedBy means no decider was stored, and the status then stands alone, without
    // the time.
    return o.status + (o.decidedBy.empty() ? "" : " by " + Shown(o.decidedBy) + " at " + o.decidedAt);
}

// nlohmann turns a braced list into an object when each element is a pair that starts with a
// string, and into an array otherwise: "customer" and its like become keys, the two netstamp
// numbers an array. Texts go in without Shown, because dump() escapes line breaks and escape bytes
// itself.
nlohmann::json AsJson(const StoredOrder& o) {
    return {
        {"order", o.id},
        {"received", o.received},
        {"peer", o.peer},
        {"status", o.status},
        {"waits_left", o.waitsLeft},
        {"product_code", o.productCode},
        {"product_number", o.productNumber},
        {"netstamp", {o.netStamp1, o.netStamp2}},
        {"reference", {{"number", o.id}, {"second", o.reference2}, {"text", o.referenceText}}},
        {"proof_of_purchase", o.proofOfPurchase},
        {"customer", CustomerJson(o)},
        {"items", o.itemIds},
        {"quantity", o.quantity},
        {"amounts", AmountsJson(o)},
        {"pay_type", o.payType},
        {"card", {{"holder", o.cardHolder}, {"type", o.cardType}, {"last4", o.cardLast4}, {"expires", o.cardExpires}}},
        {"survey_flags", o.surveyFlags},
        {"order_key", o.orderKey},
        {"decision",
         {{"by", o.decidedBy}, {"at", o.decidedAt}, {"message", o.message}, {"keep", o.keep},
          {"problem", o.problem}, {"detail", o.detail}, {"merchant_text", o.merchantText}}},
    };
}

}  // namespace

void PrintOrders(const std::vector<StoredOrder>& orders, std::ostream& out) {
    if (orders.empty()) {
        out << "no orders\n";
        return;
    }
    for (const StoredOrder& o : orders) {
        const std::string name = Name(o);
        out << "#" << o.id << "  " << o.received << "  " << o.status << "  product " << o.productNumber
            << "  netstamp " << o.netStamp1 << "/" << o.netStamp2 << "  ref " << o.reference2 << "/" << o.referenceText
            << "  " << name << " <" << Shown(o.email) << ">  items " << o.itemIds << " x" << o.quantity << "  total "
            << Total(o) << "  " << o.cardType << " ending "
            << Shown(o.cardLast4) << " exp " << Shown(o.cardExpires) << "  proof " << o.proofOfPurchase << "\n";
    }
}

void PrintOrdersJson(const std::vector<StoredOrder>& orders, std::ostream& out) {
    // An explicit array, so that an empty list prints as []; a default-made json value would print
    // as null.
    nlohmann::json list = nlohmann::json::array();
    for (const StoredOrder& o : orders) list.push_back(AsJson(o));
    // Texts that are not UTF-8 (the customer's program sends its own code page) are replaced, not refused.
    out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

void PrintOrder(const StoredOrder& o, std::ostream& out) {
    // Drops the whole line, label included, when the value is empty. Optional fields such as the
    // fax can therefore be passed without a test, while a value with fixed text added to it prints
    // even if its field is empty.
    auto line = [&](const char* label, const std::string& value) {
        if (!value.empty()) out << label << value << "\n";
    };
    out << "order #" << o.id << ", received " << o.received << " from " << o.peer << "\n";
    line("state:        ", State(o));
    // The suffix makes this value non-empty, so a declined order shows whether the customer keeps
    // it even when no message was stored.
    if (o.status == "declined")
        line("message:      ", Shown(o.message) + (o.keep ? " (the customer keeps the order)" : " (order discarded)"));
    if (o.status == "error") line("error report: ", Shown(o.problem) + (o.detail.empty() ? "" : " / " + Shown(o.detail)));
    line("merchant:     ", Shown(o.merchantText));
    line("product:      ", std::to_string(o.productNumber) + " (code " + std::to_string(o.productCode) + ")");
    line("reference:    ", std::to_string(o.id) + "/" + std::to_string(o.reference2) + "/" + o.referenceText);
    line("netstamp:     ", std::to_string(o.netStamp1) + "/" + std::to_string(o.netStamp2));
    line("customer:     ", Name(o));
    line("company:      ", Shown(o.company));
    // Each address part is a line of its own, so an unused second or third part leaves no gap.
    for (const std::string* a : {&o.address1, &o.address2, &o.address3}) line("address:      ", Shown(*a));
    line("city:         ", Shown(o.city) + " " + Shown(o.province) + " " + Shown(o.postalCode) + ", country " +
                               std::to_string(o.countryId));
    line("e-mail:       ", Shown(o.email));
    line("phone:        ", Shown(o.phone) + (o.extension.empty() ? "" : " ext. " + Shown(o.extension)));
    line("fax:          ", Shown(o.fax));
    line("items:        ", o.itemIds + " x" + std::to_string(o.quantity));
    line("amounts:      ", "price " + kdw::FormatMoney(o.extPrice) + ", tax " + kdw::FormatMoney(o.salesTax) +
                               ", handling " + kdw::FormatMoney(o.handling) + ", total " + Total(o));
    line("card:         ", o.cardType + " ending " + Shown(o.cardLast4) + ", expires " + Shown(o.cardExpires) +
                               ", holder " + Shown(o.cardHolder));
    line("proof:        ", o.proofOfPurchase);
}

}  // namespace orderd

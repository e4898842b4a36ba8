// Selecting, ordering and paging the order desk's list.
#include "desk_list_query.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <tuple>

#include "desk_html.h"

namespace orderd {

namespace {

// Turns the list's form fields into a query, applies it to the orders and cuts out one page.
// ParseListQuery checks the fields and keeps defaults for those it rejects, SelectOrders filters
// and sorts, PageOf slices the result, and QueryText writes a query back as text that
// ParseListQuery can read, which is how page links keep the filter. This table holds the statuses
// that a query accepts.
const char* const kStatuses[] = {"all", "waiting", "approved", "declined", "error"};

// Folds A to Z and leaves other bytes alone, so the multi-byte characters of UTF-8 text stay
// intact.
std::string Folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The stored text is made UTF-8 before the comparison because the search text comes from UTF-8
// pages. The needle must already be folded; it is not folded here.
bool Contains(const std::string& haystack, const std::string& foldedNeedle) {
    return Folded(CustomerText(haystack)).find(foldedNeedle) != std::string::npos;
}

bool Matches(const StoredOrder& o, const std::string& foldedQ) {
    if (foldedQ.empty()) return true;
    // Both 12 and #12 find order 12. The number is compared whole, so 12 does not bring up order
    // 120.
    const std::string number = foldedQ.starts_with("#") ? foldedQ.substr(1) : foldedQ;
    // The name is tried with and without the initial, so "ann lee" finds Ann B. Lee as well as
    // "ann b. lee" does.
    return Contains(CustomerName(o), foldedQ) || Contains(o.firstName + " " + o.lastName, foldedQ) ||
           Contains(o.company, foldedQ) || Contains(o.email, foldedQ) || Contains(o.referenceText, foldedQ) ||
           number == std::to_string(o.id);
}

bool Digits(std::string_view t) {
    return !t.empty() && t.size() <= 10 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsDay(std::string_view t) {
    // The length is checked first, which makes the fixed positions below valid to read.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
    int y = 0;
    unsigned m = 0, d = 0;
    if (!Digits(t.substr(0, 4)) || !Digits(t.substr(5, 2)) || !Digits(t.substr(8, 2))) return false;
    std::from_chars(t.data(), t.data() + 4, y);
    std::from_chars(t.data() + 5, t.data() + 7, m);
    std::from_chars(t.data() + 8, t.data() + 10, d);
    // The calendar has the last word: 2026-02-30 passes the digit checks and is refused here.
    return std::chrono::year_month_day(std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)).ok();
}

ParsedListQuery ParseListQuery(const FormFields& fields) {
    ParsedListQuery parsed;
    ListQuery& q = parsed.query;
    auto field = [&](const char* name) {
        const auto f = fields.find(name);
        return f == fields.end() ? std::string() : f->second;
    };
    // Keeps the first problem found, so the page shows one message even when several fields are
    // wrong.
    auto problem = [&](const std::string& text) {
        if (parsed.problem.empty()) parsed.problem = text;
    };
    if (const std::string status = field("status"); !status.empty()) {
        if (std::find(std::begin(kStatuses), std::end(kStatuses), status) != std::end(kStatuses)) q.status = status;
        else problem("Status: choose all, waiting, approved, declined or error.");
    }
    if (const std::string product = field("product"); !product.empty()) {
        if (Digits(product)) q.product = product;
        else problem("Product: write the product's number in digits, or leave it empty for all products.");
    }
    for (const auto& [name, target, label] : {std::tuple{"from", &q.from, "From"}, std::tuple{"to", &q.to, "To"}}) {
        if (const std::string day = field(name); !day.empty()) {
            if (IsDay(day)) *target = day;
            else problem(std::string(label) + ": write a day as YYYY-MM-DD, for example 2026-12-17, or leave it empty.");
        }
    }
    q.q = field("q");
    // A page that is not a number is ignored without a message. Ten digits can exceed an int;
    // from_chars then leaves the value at 1.
    if (const std::string page = field("page"); Digits(page)) std::from_chars(page.data(), page.data() + page.size(), q.page);
    if (q.page < 1) q.page = 1;
    return parsed;
}

std::vector<StoredOrder> SelectOrders(std::vector<StoredOrder> orders, const ListQuery& query) {
    const std::string foldedQ = Folded(query.q);
    std::erase_if(orders, [&](const StoredOrder& o) {
        // Days written YYYY-MM-DD sort as text in calendar order, so plain string comparison
        // serves for both bounds.
        const std::string day = o.received.substr(0, 10);
        return (query.status != "all" && o.status != query.status) ||
               (!query.product.empty() && std::to_string(o.productNumber) != query.product) ||
               (!query.from.empty() && day < query.from) || (!query.to.empty() && day > query.to) ||
               !Matches(o, foldedQ);
    });
    // Higher ids count as newer. Waiting orders 3 and 7 with approved order 9 come out as 7, 3, 9.
    std::stable_sort(orders.begin(), orders.end(), [](const StoredOrder& a, const StoredOrder& b) {
        const bool aWaits = a.status == "waiting", bWaits = b.status == "waiting";
        if (aWaits != bWaits) return aWaits;
        return a.id > b.id;
    });
    return orders;
}

ListPage PageOf(const std::vector<StoredOrder>& selected, int page) {
    ListPage p;
    // Rounds up: 101 orders give 150 / 50 = 3 pages. No orders give 49 / 50 = 0, raised to 1 so
    // that the clamp below has a valid range.
    p.pages = std::max(1, static_cast<int>((selected.size() + kOrdersPerPage - 1) / kOrdersPerPage));
    // A page number past the end, as in a link kept from a longer list, shows the last page.
    p.page = std::clamp(page, 1, p.pages);
    // For page 3 of 101 orders, first is 100 and end is 101, so one order is shown.
    const size_t first = static_cast<size_t>(p.page - 1) * kOrdersPerPage;
    const size_t end = std::min(selected.size(), first + kOrdersPerPage);
    if (first < end) p.orders.assign(selected.begin() + static_cast<std::ptrdiff_t>(first),
                                     selected.begin() + static_cast<std::ptrdiff_t>(end));
    return p;
}

// Empty filters and page 1 are left out, since parsing restores them as defaults. Values are
// escaped, so an '&' in a search does not start a new field.
std::string QueryText(const ListQuery& q, int page) {
    std::string text = "status=" + UrlEncoded(q.status);
    for (const auto& [name, value] : {std::pair{"product", &q.product}, std::pair{"from", &q.from},
                                      std::pair{"to", &q.to}, std::pair{"q", &q.q}})
        if (!value->empty()) text += std::string("&") + name + "=" + UrlEncoded(*value);
    if (page > 1) text += "&page=" + std::to_string(page);
    return text;
}

std::string CustomerName(const StoredOrder& o) {
    std::string name = o.firstName;
    if (!o.initial.empty()) name += " " + o.initial + ".";
    if (!o.lastName.empty()) name += (name.empty() ? "" : " ") + o.lastName;
    return name;
}

}  // namespace orderd

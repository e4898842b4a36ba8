// The order desk's list: which orders a query selects (status, product, dates, a search), in what
// order (waiting first, then newest), and which page of them is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desk_form.h"
#include "order_store.h"

namespace orderd {

struct ListQuery {
    std::string status = "all";  // all, waiting, approved, declined, error
    std::string product;         // a product number; empty for all
    std::string from, to;        // days received, YYYY-MM-DD, both included; empty for no bound
    std::string q;               // searched in the name, company, e-mail and reference
    int page = 1;
};

struct ParsedListQuery {
    ListQuery query;
    // What to write instead, when a field is not understood; the query then holds the rest.
    std::string problem;
};
ParsedListQuery ParseListQuery(const FormFields& fields);

// Whether `text` is a day of the calendar written YYYY-MM-DD.
bool IsDay(std::string_view text);

// The orders the query selects: those still waiting first, then the newest first.
std::vector<StoredOrder> SelectOrders(std::vector<StoredOrder> orders, const ListQuery& query);

inline constexpr size_t kOrdersPerPage = 50;

struct ListPage {
    std::vector<StoredOrder> orders;
    int page = 1;   // the one shown, within 1..pages
    int pages = 1;  // at least one, however few orders
};
ListPage PageOf(const std::vector<StoredOrder>& selected, int page);

// The query as a target's query text (without '?'), on page `page`.
std::string QueryText(const ListQuery& query, int page);

// The customer's name as the list shows it, "First I. Last", in the customer's code page.
std::string CustomerName(const StoredOrder& order);

}  // namespace orderd

// The order desk's pages as HTML and its list as JSON: what each shows, from the orders and the
// session, every customer's text escaped.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "desk_chart.h"
#include "desk_list_query.h"
#include "desk_sessions.h"
#include "order_store.h"

namespace orderd {

// A whole page around `content`; with a session, its bar (links, user, log-out).
std::string DeskPage(const std::string& title, const std::string& content, const DeskSession* session);

std::string LoginContent(const std::string& error, const std::string& user, const std::string& csrf);
std::string ListContent(const ListQuery& query, const ListPage& page, const std::string& problem);
nlohmann::json ListJson(const ListPage& page);

// What the decision forms hold when shown again after a mistake.
struct DecideInput {
    std::string message, problem, detail;
    bool keep = false;
};
// `notice`: a line on what just happened, marked an error when `isError`.
std::string OrderContent(const StoredOrder& order, const std::vector<OrderEvent>& events, const DeskSession& session,
                         const DecideInput& input, const std::string& notice, bool isError);

std::string ChartContent(const std::string& from, const std::string& to, const std::vector<ChartDay>& days,
                         const std::string& problem);
std::string MessageContent(const std::string& title, const std::string& text);

}  // namespace orderd

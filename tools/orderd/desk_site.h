// The order desk's pages and actions behind one entry: log-in and sessions, the list with its
// JSON and CSV, one order and its decisions, the chart. No sockets: a request in, a response out,
// on the server's one thread, so the store is used as the order port uses it.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "desk_form.h"
#include "desk_http.h"
#include "desk_pages.h"
#include "desk_sessions.h"
#include "order_store.h"

namespace orderd {

class DeskSite {
public:
    // `now` gives the time of a decision (UTC, ISO 8601); `secure`: the desk speaks HTTPS, so
    // its cookies are sent over HTTPS only.
    DeskSite(OrderStore& store, std::function<std::string()> now, bool secure, std::ostream& log);

    DeskResponse Handle(const DeskRequest& request);

private:
    DeskResponse Route(const DeskRequest& request);
    DeskResponse LoginPage(const DeskRequest& request, const std::string& error, const std::string& user, int status);
    DeskResponse LogIn(const DeskRequest& request);
    DeskResponse LogOut(const DeskRequest& request, const DeskSession& session);
    DeskResponse List(const Target& target, const DeskSession& session);
    DeskResponse ListApi(const Target& target);
    DeskResponse Csv(const Target& target);
    DeskResponse Order(int64_t id, const DeskSession& session, const DecideInput& input = {},
                       const std::string& notice = {}, bool isError = false, int status = 200);
    DeskResponse Decide(int64_t id, const std::string& action, const FormFields& fields, const DeskSession& session);
    DeskResponse Chart(const Target& target, const DeskSession* session, bool json);
    DeskResponse Message(int status, const std::string& title, const std::string& text, const DeskSession* session);
    std::string Cookie(const std::string& name, const std::string& value, const std::string& path, bool clear) const;

    OrderStore& store_;
    std::function<std::string()> now_;
    bool secure_;
    std::ostream& log_;
    DeskSessions sessions_;
    LoginThrottle throttle_;
};

}  // namespace orderd

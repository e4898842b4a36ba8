// Routing the order desk's requests, checking sessions and form tokens, deciding orders.
#include "desk_site.h"

#include <charconv>
#include <cstdio>

#include "cp1252.h"
#include "desk_assets.h"
#include "desk_csv.h"
#include "desk_password.h"
#include "desk_texts.h"
#include "order_decision.h"

namespace orderd {

namespace {

using Clock = DeskSessions::Clock;
namespace texts = desk_texts;

constexpr const char* kSessionCookie = "desk_session";
// Before a session: the token of the log-in form, kept in a cookie of its own.
constexpr const char* kLoginCookie = "desk_login";

// A missing field and an empty one look the same to the caller.
std::string Field(const FormFields& fields, const char* name) {
    const auto f = fields.find(name);
    return f == fields.end() ? std::string() : f->second;
}

// Replaces the first "%s" only, as plain text rather than by printf, so a '%' in `value` does no
// harm. A text without "%s" comes back unchanged.
std::string Filled(const char* text, const std::string& value) {
    std::string out = text;
    if (const size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

// "/orders/12" or "/orders/12/approve": the order and the action after it.
bool OrderPath(const std::string& path, int64_t& id, std::string& action) {
    constexpr std::string_view prefix = "/orders/";
    if (!path.starts_with(prefix)) return false;
    const char* begin = path.data() + prefix.size();
    const char* end = path.data() + path.size();
    // A number too large for int64_t sets `ec` and is refused, as is 0 by the test of `id`.
    // "/orders/12x" stops at the 'x' and fails below, while "/orders/12/" passes with an empty
    // action, like "/orders/12".
    const auto [stop, ec] = std::from_chars(begin, end, id);
    if (ec != std::errc() || stop == begin || id < 1) return false;
    if (stop == end) return true;
    if (*stop != '/') return false;
    action.assign(stop + 1, end);
    return true;
}

// The answer keeps the default status; a caller that wants another sets it afterwards.
DeskResponse Asset(std::string_view body, const char* type) {
    DeskResponse r;
    r.contentType = type;
    r.body = std::string(body);
    return r;
}

// A text typed at the desk as the customer's program shows it (Windows-1252); `problem` set when
// it holds a character that code page lacks.
std::string ForCustomer(const std::string& typed, const char* label, std::string& problem) {
    // An earlier problem is kept, so with two bad fields the person is told of the first. The text
    // is returned even then; callers must look at `problem` before using it.
    const kdw::kdwcfg::Cp1252Conversion c = kdw::kdwcfg::Utf8ToCp1252(typed);
    if (c.unmappable && problem.empty()) problem = Filled(texts::kUnmappable, label);
    return c.text;
}

}  // namespace

DeskSite::DeskSite(OrderStore& store, std::function<std::string()> now, bool secure, std::ostream& log)
    : store_(store), now_(std::move(now)), secure_(secure), log_(log) {}

// `name` and `value` go in unescaped, so they must hold no ';' or line break. A browser removes a
// cookie only if name and path agree with those it was set with, so `clear` needs the same `path`.
// Secure is left out without `secure_`, or a browser could drop the cookie over plain HTTP.
std::string DeskSite::Cookie(const std::string& name, const std::string& value, const std::string& path,
                             bool clear) const {
    return name + "=" + value + "; Path=" + path + "; HttpOnly; SameSite=Strict" + (secure_ ? "; Secure" : "") +
           (clear ? "; Max-Age=0" : "");
}

// Every answer passes through here. An exception from any page becomes a logged 500, so it does
// not reach the connection's handler, and the headers are added last so that error pages carry
// them as well.
DeskResponse DeskSite::Handle(const DeskRequest& request) {
    DeskResponse r;
    try {
        r = Route(request);
    } catch (const std::exception& e) {
        log_ << "order desk: " << request.method << " " << request.target << " failed: " << e.what() << std::endl;
        r = Message(500, "The order desk failed", std::string("The order desk could not answer: ") + e.what() +
                                                      ". Try again; the server's log has the details.",
                    nullptr);
    }
    // Only this site's own script, style and forms; no framing by another site.
    r.headers.emplace_back("Content-Security-Policy", "default-src 'self'");
    r.headers.emplace_back("X-Frame-Options", "DENY");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    r.headers.emplace_back("Referrer-Policy", "same-origin");
    // Pages show customers' orders, which should not stay in a cache after log-out.
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

// The order of the checks matters: the script, the style and the log-in page come before the
// session check, since a browser without a session needs them. Everything after that check may
// rely on `session`.
DeskResponse DeskSite::Route(const DeskRequest& request) {
    const Target target = ParseTarget(request.target);
    const std::string& path = target.path;
    const bool get = request.method == "GET", post = request.method == "POST";
    if (get && path == "/desk.js") return Asset(desk_assets::desk_js, "text/javascript; charset=utf-8");
    if (get && path == "/desk.css") return Asset(desk_assets::desk_css, "text/css; charset=utf-8");
    if (path == "/login") {
        if (post) return LogIn(request);
        // Tells the visitor at once when no log-in can succeed because no password is set.
        if (get) return LoginPage(request, store_.HasDeskPasswords() ? "" : texts::kNoPasswordSet, "", 200);
    }
    // Finding the session also marks it as used, so each request that gets this far puts off its
    // idle limit.
    const std::optional<DeskSession> session =
        sessions_.Find(CookieValue(request.cookie, kSessionCookie), Clock::now());
    if (!session) {
        // A script asking for JSON gets a 401 it can recognise; a redirect would lead it to the
        // HTML of the log-in page.
        if (path.starts_with("/api/")) {
            DeskResponse r = Asset(R"({"error":"log in first"})", "application/json");
            r.status = 401;
            return r;
        }
        return SeeOther("/login");
    }
    if (post) {
        const FormFields fields = ParseFields(request.body);
        // Every form of the desk carries the session's token; one from elsewhere changes nothing.
        if (!SameToken(Field(fields, "csrf"), session->csrf))
            return Message(403, texts::kFormExpiredTitle, texts::kFormExpired, &*session);
        int64_t id = 0;
        std::string action;
        if (path == "/logout") return LogOut(request, *session);
        // Decide takes any action other than approve and decline for an error decision, so unknown
        // ones must be stopped here.
        if (OrderPath(path, id, action) && (action == "approve" || action == "decline" || action == "error"))
            return Decide(id, action, fields, *session);
    } else if (get) {
        int64_t id = 0;
        std::string action;
        if (path == "/") return List(target, *session);
        if (path == "/api/orders") return ListApi(target);
        if (path == "/orders.csv") return Csv(target);
        if (path == "/chart") return Chart(target, &*session, false);
        if (path == "/api/chart") return Chart(target, &*session, true);
        // An action in the path is not answered on GET: following a link to "/orders/12/approve"
        // gives 404 and decides nothing.
        if (OrderPath(path, id, action) && action.empty()) return Order(id, *session);
    }
    return Message(404, texts::kNotFoundTitle, texts::kNotFound, &*session);
}

// `session` may be null; the page then has no bar.
DeskResponse DeskSite::Message(int status, const std::string& title, const std::string& text,
                               const DeskSession* session) {
    DeskResponse r;
    r.status = status;
    r.body = DeskPage(title, MessageContent(title, text), session);
    return r;
}

DeskResponse DeskSite::LoginPage(const DeskRequest& request, const std::string& error, const std::string& user,
                                 int status) {
    // A browser keeps the token it has: a second request for this page (another tab, or the
    // browser's own request for an icon sent here for want of a session) must not void the form
    // it shows already.
    std::string token = CookieValue(request.cookie, kLoginCookie);
    // The cookie comes from the client and goes back into the page and a header, so only the exact
    // form NewToken produces is taken over; anything else is replaced.
    if (token.size() != 64 || token.find_first_not_of("0123456789abcdef") != std::string::npos)
        token = sessions_.NewToken();
    DeskResponse r;
    r.status = status;
    r.body = DeskPage("Log in", LoginContent(error, user, token), nullptr);
    // The same token stands in the form and in the cookie, and LogIn compares the two; no record
    // of it is kept on the server. The path limits the cookie to the log-in page.
    r.headers.emplace_back("Set-Cookie", Cookie(kLoginCookie, token, "/login", false));
    return r;
}

// The cheap checks come first and the costly password hash last. Each refusal shows the form again
// with the user name filled in, but not the password.
DeskResponse DeskSite::LogIn(const DeskRequest& request) {
    const FormFields fields = ParseFields(request.body);
    const std::string user = Field(fields, "user");
    // The log-in form's token, against a log-in another site's page would make in this browser.
    if (!SameToken(Field(fields, "csrf"), CookieValue(request.cookie, kLoginCookie)))
        return LoginPage(request, texts::kFormExpired, user, 403);
    if (user.empty()) return LoginPage(request, texts::kNoUser, user, 400);
    if (!store_.HasDeskPasswords()) return LoginPage(request, texts::kNoPasswordSet, user, 403);
    // One time for the throttle and the new session, taken before the hashing.
    const Clock::time_point now = Clock::now();
    // Asked before hashing, so a throttled try costs no scrypt run. It is not counted as a wrong
    // password either, so trying on does not lengthen the wait.
    if (const auto wait = throttle_.Wait(user, request.peer, now)) {
        log_ << "order desk: log-in of " << user << " from " << request.peer << " refused: too many wrong passwords"
             << std::endl;
        DeskResponse r = LoginPage(request, Filled(texts::kTooManyTries, std::to_string(wait->count())), user, 429);
        // The same number of seconds as in the text of the page, for programs.
        r.headers.emplace_back("Retry-After", std::to_string(wait->count()));
        return r;
    }
    // Empty for a user without a password; the hash made below in that case is thrown away and
    // serves only to take the time.
    const std::optional<std::string> hash = store_.DeskPasswordHash(user);
    // A user without a password takes as long to refuse as one with a wrong password.
    const bool matches = hash ? DeskPasswordMatches(Field(fields, "password"), *hash)
                              : (HashDeskPassword(Field(fields, "password")), false);
    if (!matches) {
        // Unknown users count too, and get the same message and status as a wrong password, so the
        // answer does not tell which names exist.
        throttle_.Failed(user, request.peer, now);
        log_ << "order desk: wrong password for " << user << " from " << request.peer << std::endl;
        return LoginPage(request, texts::kWrongPassword, user, 401);
    }
    log_ << "order desk: " << user << " logged in from " << request.peer << std::endl;
    DeskResponse r = SeeOther("/");
    // Each log-in opens a session with a new id; sessions the user has elsewhere stay open.
    r.headers.emplace_back("Set-Cookie", Cookie(kSessionCookie, sessions_.Open(user, now), "/", false));
    // The log-in token has done its work and is removed, with the path it was set with.
    r.headers.emplace_back("Set-Cookie", Cookie(kLoginCookie, "", "/login", true));
    return r;
}

DeskResponse DeskSite::LogOut(const DeskRequest& request, const DeskSession& session) {
    // Ends the session on the server, so the id is useless even to a browser that keeps the
    // cookie. `session` is a copy and can still be read for the log line.
    sessions_.Close(CookieValue(request.cookie, kSessionCookie));
    log_ << "order desk: " << session.user << " logged out" << std::endl;
    DeskResponse r = SeeOther("/login");
    r.headers.emplace_back("Set-Cookie", Cookie(kSessionCookie, "", "/", true));
    return r;
}

DeskResponse DeskSite::List(const Target& target, const DeskSession& session) {
    const ParsedListQuery parsed = ParseListQuery(target.query);
    // The filter runs over all orders first and the page is cut from the result. A query with a
    // problem still gets a list, with the problem shown and status 400.
    const ListPage page = PageOf(SelectOrders(store_.All(), parsed.query), parsed.query.page);
    DeskResponse r;
    r.status = parsed.problem.empty() ? 200 : 400;
    r.body = DeskPage("Orders", ListContent(parsed.query, page, parsed.problem), &session);
    return r;
}

DeskResponse DeskSite::ListApi(const Target& target) {
    const ParsedListQuery parsed = ParseListQuery(target.query);
    DeskResponse r;
    r.contentType = "application/json";
    // Unlike the HTML list, a bad query gets only the error, and the store is not read.
    if (!parsed.problem.empty()) {
        r.status = 400;
        r.body = nlohmann::json{{"error", parsed.problem}}.dump();
        return r;
    }
    const ListPage page = PageOf(SelectOrders(store_.All(), parsed.query), parsed.query.page);
    // By default dump throws on text that is not valid UTF-8; with `replace` one such order does
    // not spoil the whole list.
    r.body = ListJson(page).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

DeskResponse DeskSite::Csv(const Target& target) {
    const ParsedListQuery parsed = ParseListQuery(target.query);
    if (!parsed.problem.empty()) return Message(400, "Orders", parsed.problem, nullptr);
    DeskResponse r;
    r.contentType = "text/csv; charset=utf-8";
    r.headers.emplace_back("Content-Disposition", "attachment; filename=\"orders.csv\"");
    // Everything the filter selects, not just one page of it.
    r.body = OrdersCsv(SelectOrders(store_.All(), parsed.query));
    return r;
}

// Serves both the plain view and the return to the form after a failed decision; for the latter
// `input` brings back what was typed, and `status` tells what went wrong.
DeskResponse DeskSite::Order(int64_t id, const DeskSession& session, const DecideInput& input,
                             const std::string& notice, bool isError, int status) {
    const std::optional<StoredOrder> order = store_.FindById(id);
    if (!order) return Message(404, texts::kNotFoundTitle, texts::kNoSuchOrder, &session);
    DeskResponse r;
    r.status = status;
    r.body = DeskPage("Order " + std::to_string(id),
                      OrderContent(*order, store_.Events(id), session, input, notice, isError), &session);
    return r;
}

DeskResponse DeskSite::Decide(int64_t id, const std::string& action, const FormFields& fields,
                              const DeskSession& session) {
    // Holds the text as typed, in UTF-8, for showing the form again; the decision gets the
    // converted text. A browser sends a checkbox only when it is ticked, so the presence of "keep"
    // is what counts, not its value.
    DecideInput input{Field(fields, "message"), Field(fields, "problem"), Field(fields, "detail"),
                      fields.contains("keep")};
    std::string problem;
    Decision decision;
    if (action == "approve") decision = Approval();
    else if (action == "decline") decision = Decline(ForCustomer(input.message, "The message", problem), input.keep);
    else
        decision = ErrorDecision(ForCustomer(input.problem, "The problem", problem),
                                 ForCustomer(input.detail, "The detail", problem));
    // Checked only when the conversion succeeded, so an unmappable character is reported before
    // any other complaint.
    if (problem.empty()) problem = DecisionProblem(decision);
    if (!problem.empty()) return Order(id, session, input, Filled(texts::kNoDecision, problem), true, 400);
    // The name comes from the session, not from the form, so nobody can decide under another name.
    decision.decidedBy = session.user;
    decision.decidedAt = now_();
    const DecideResult result = DecideOrder(store_, id, decision);
    if (result.outcome == DecideResult::Outcome::UnknownOrder)
        return Message(404, texts::kNotFoundTitle, texts::kNoSuchOrder, &session);
    // Another user may have decided since this page was loaded. The order is read anew and shown
    // as it now stands, with what was typed kept.
    if (result.outcome == DecideResult::Outcome::AlreadyDecided)
        return Order(id, session, input, texts::kDecidedAlready, true, 409);
    log_ << "order desk: order #" << id << " " << decision.status << " by " << session.user << std::endl;
    // A redirect instead of a page, so that reloading the result does not send the decision again.
    return SeeOther("/orders/" + std::to_string(id));
}

DeskResponse DeskSite::Chart(const Target& target, const DeskSession* session, bool json) {
    // Keeps the first ten characters of the time, its date.
    const std::string today = now_().substr(0, 10);
    // A parameter left empty, as a form sends a blank field, counts as missing.
    const auto given = [&](const char* name, const std::string& otherwise) {
        const auto f = target.query.find(name);
        return f == target.query.end() || f->second.empty() ? otherwise : f->second;
    };
    // The default range is 30 days with both ends counted: a `to` on the 30th gives a `from` on
    // the 1st of the same month. DaysBefore is given `today` when `to` is no valid day; the bad
    // `to` itself is kept, so the check below refuses it.
    const std::string to = given("to", today), from = given("from", DaysBefore(to.size() == 10 && IsDay(to) ? to : today, 29));
    // The tests run from left to right, so the days are counted only for two valid days in the
    // right order.
    const bool valid = IsDay(from) && IsDay(to) && from <= to && DaysInRange(from, to) <= kChartDaysMax;
    // For a bad range the orders are not read, and the chart stays empty.
    const std::vector<ChartDay> days = valid ? ChartDays(store_.All(), from, to) : std::vector<ChartDay>();
    DeskResponse r;
    r.status = valid ? 200 : 400;
    if (json) {
        r.contentType = "application/json";
        nlohmann::json list = nlohmann::json::array();
        for (const ChartDay& d : days) list.push_back({{"day", d.day}, {"orders", d.orders}, {"revenue", d.revenue}});
        r.body = (valid ? nlohmann::json{{"from", from}, {"to", to}, {"days", list}}
                        : nlohmann::json{{"error", texts::kChartRange}})
                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return r;
    }
    // On a bad range the page shows `from` and `to` as given, so they can be corrected.
    r.body = DeskPage("Chart", ChartContent(from, to, days, valid ? "" : texts::kChartRange), session);
    return r;
}

}  // namespace orderd

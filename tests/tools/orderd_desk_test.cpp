// The order desk end to end: the real orderd with its desk on a free port of 127.0.0.1, driven
// over HTTP as a browser would, on each store (a SQLite file and a PostgreSQL database of its
// own), with real orders and status requests on the order port.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "desk_csv.h"
#include "desk_http_client.h"
#include "orderd_fixture.h"

namespace kdw {
namespace {

using namespace orderd_testing;
using desk_testing::CsrfOf;
using desk_testing::DeskClient;
using desk_testing::HttpReply;

// Runs the real server as a child process and checks what its order desk answers over HTTP against
// what customers get on the order port. The store tests share one fixture: SetUp picks a store,
// starts the server and reads both ports from its log, and TearDown stops it and searches the
// files it left for the desk password. Orders come in through Place, over the order port, or
// through Insert, straight into the table. Vendor must come before pages that need a session, and
// each form post needs a token taken from a page of that same session. The last two tests do
// without the fixture.
constexpr int32_t pApprove = 4701, pHold = 4708;
// TearDown searches for this exact text, so it must be something the server would not write for
// another reason, such as a word from its log.
constexpr const char* kDeskPassword = "correct horse battery";

// Product 4708 has no table of its own here, so its orders take the default "hold" and stay
// waiting for the desk. The password has to equal kPassword of the fixture header, because Client
// builds and reads its tokens with that one.
constexpr const char* kScript = R"toml(
password = "tr4nsact!on"

[default]
reply = "hold"

[products.4701]
reply = "approve"
)toml";

// The desk's port from "order desk at http://127.0.0.1:PORT/".
uint16_t DeskPort(const std::string& log) {
    // The log is read once, just after the order port's line has appeared. The desk's line must be
    // there by then, or the result may be 0, which SetUp reports as a failure.
    const std::string says = "order desk at http://127.0.0.1:";
    const size_t at = log.find(says);
    // stoi stops at the first character that is not a digit, so the text "40123/" and all the log
    // after it gives 40123.
    return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(log.substr(at + says.size())));
}

// A text as an SQL literal.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    // A quote inside the text is doubled, so O'Hara becomes 'O''Hara'. Both branches build a
    // std::string because the conditional needs one common type.
    for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// The parameter names the store. Each test gets its own directory, database and server process, so
// order numbers start afresh and no session or count of wrong passwords carries over.
class OrderDeskOnStore : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            const std::optional<std::string> server = postgres_testing::ServerUri();
            // GTEST_SKIP returns from SetUp at once, which leaves server_ null. TearDown still
            // runs after a skip and has to cope with that.
            if (!server) GTEST_SKIP() << postgres_testing::kNoServer;
            db_ = postgres_testing::FreshDatabase(*server);
        } else {
            db_ = dir_.File("orders.db");
        }
        const std::string script = dir_.Write("script.toml", kScript);
        // Port 0 lets the system choose a free port for each of the two listeners, so runs side by
        // side do not collide. The real numbers are known only from the log.
        server_ = std::make_unique<OrderdProcess>(
            dir_, std::vector<std::string>{"--port", "0", "--db", db_, "--script", script, "--desk-port", "0"});
        // Port() is still 0 when the process ended before it listened, or when about ten seconds
        // (1000 rounds of 10 ms) went by. The log then tells why.
        ASSERT_NE(server_->Port(), 0) << server_->Log();
        deskPort_ = DeskPort(server_->Log());
        ASSERT_NE(deskPort_, 0) << server_->Log();
    }
    void TearDown() override {
        if (!server_) return;
        // Stop sends SIGTERM and waits for the process to end, so the search below sees the files
        // after the server's last write. An exit status other than 0 fails the test, even if all
        // its checks passed.
        EXPECT_EQ(server_->Stop(), 0) << server_->Log();
        // The desk's password is in no file the server wrote, nor in what the store holds.
        for (const std::string& name : dir_.Entries())
            if (name != "command.in") {
                // command.in is left out because RunOrderd itself writes the password there as the
                // command's input. The other files are searched, among them the server's log, the
                // command's output and, for SQLite, the database.
                EXPECT_EQ(ReadText(dir_.File(name)).find(kDeskPassword), std::string::npos) << name;
            }
    }

    // Starts a second orderd process on the same database while the server runs. The password goes
    // in as a line on standard input and so does not appear among the arguments.
    CommandRun SetPassword(const std::string& user, const std::string& password) {
        return RunOrderd(dir_, {"passwd", "--user", user, "--db", db_}, password + "\n");
    }

    // A client logged in as the vendor.
    DeskClient Vendor() {
        // The password is set once per test. A later call only logs in, which gives a second
        // session with its own form token. A test that sets the password itself must set this flag
        // as well.
        if (!passwordSet_) {
            const CommandRun set = SetPassword("vendor", kDeskPassword);
            EXPECT_EQ(set.code, 0) << set.output;
            passwordSet_ = true;
        }
        DeskClient client(deskPort_);
        const HttpReply in = client.LogIn("vendor", kDeskPassword);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns a client.
        EXPECT_EQ(in.status, 303) << in.body;
        return client;
    }

    // A real order on the order port; its receipt data.
    TReceiptData Place(TOrderMessage order) {
        // Each order has a connection of its own, closed on return. For a held order, Reference1
        // of the result is the number the desk uses in /orders/N.
        Client c(server_->Port());
        c.Send(ntOrder, order.Encode());
        return TReceiptData::Decode(c.Receive().Payload);
    }

    // An order row written with the test's own SQL, for days other than today.
    void Insert(const std::string& received, const std::string& status, const std::string& lastName, double price,
                int32_t product = pHold, const std::string& email = "buyer@example.com",
                const std::string& reference = "REF") {
        // The id is left to the store, which numbers the rows 1, 2, 3 in the order of the calls,
        // and tests rely on those numbers. Tax and handling are 0, so an order's total equals its
        // price: 20 is shown as $20.00.
        const std::string sql =
            "INSERT INTO orders (received, peer, product_code, product_number, netstamp1, netstamp2, reference2, "
            "reference_text, proof_of_purchase, status, waits_left, first_name, last_name, email, ext_price, "
            "sales_tax, handling, item_ids, quantity) VALUES (" +
            Quoted(received) + ", '127.0.0.1', 7702, " + std::to_string(product) + ", 1, 2, 3, " + Quoted(reference) +
            ", '', " + Quoted(status) + ", " + (status == "waiting" ? "-1" : "0") + ", 'Pat', " + Quoted(lastName) +
            ", " + Quoted(email) + ", " + std::to_string(price) + ", 0, 0, '100', 1)";
        if (GetParam() == "postgres") {
            pq::Connection(db_).Execute(sql);
            return;
        }
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db_.c_str(), &handle), SQLITE_OK);
        // The server has the same file open. With the timeout, a lock it holds makes this write
        // wait up to five seconds instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(handle, 5000);
        char* error = nullptr;
        // The error text stays null on success, hence the check before it is printed. sqlite3_free
        // accepts null, so the call below needs no check.
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(handle);
    }

    // The client has to be logged in already, as the API answers 401 without a session. A body
    // that is not JSON makes parse throw, which fails the test.
    nlohmann::json Json(DeskClient& client, const std::string& target) {
        const HttpReply r = client.Get(target);
        EXPECT_EQ(r.status, 200) << target << "\n" << r.body;
        EXPECT_EQ(r.Header("content-type"), "application/json");
        return nlohmann::json::parse(r.body);
    }

    ScratchDir dir_;
    std::string db_;
    // Declared after dir_ and therefore destroyed before it, so the process has stopped before the
    // directory object goes.
    std::unique_ptr<OrderdProcess> server_;
    uint16_t deskPort_ = 0;
    bool passwordSet_ = false;
};

// The parameter's text becomes the last part of the test's name, so a new store's name may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, OrderDeskOnStore, ::testing::Values("sqlite", "postgres"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Nothing without a session; no log-in before orderd passwd; then the password set, and a
// session cookie scripts cannot read and other sites cannot send, until logging out.
TEST_P(OrderDeskOnStore, PagesNeedALogInWithThePasswordSetByPasswd) {
    DeskClient browser(deskPort_);
    // The approval is posted without a form token, yet the answer is the redirect and not 403: the
    // session is checked before the token.
    const HttpReply anonymous[] = {browser.Get("/"), browser.Get("/orders/1"), browser.Get("/orders.csv"),
                                   browser.Get("/chart"), browser.Post("/orders/1/approve", {})};
    for (const HttpReply& r : anonymous) {
        EXPECT_EQ(r.status, 303);
        EXPECT_EQ(r.Header("location"), "/login");
    }
    EXPECT_EQ(browser.Get("/api/orders").status, 401);

    const HttpReply unset = browser.Get("/login");
    EXPECT_NE(unset.body.find("No password is set: run orderd passwd"), std::string::npos) << unset.body;
    const HttpReply refused = browser.LogIn("vendor", "anything");
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(refused.SetCookie("desk_session").empty());

    // The password is written by another process while the server runs. The log-in below succeeds
    // without a restart, so the server must look it up afresh.
    const CommandRun set = SetPassword("vendor", kDeskPassword);
    ASSERT_EQ(set.code, 0) << set.output;
    EXPECT_NE(set.output.find("order desk password of vendor set"), std::string::npos) << set.output;
    EXPECT_NE(RunOrderd(dir_, {"passwd", "--db", db_}, "").code, 0) << "an empty password is refused";
    passwordSet_ = true;

    const HttpReply wrong = browser.LogIn("vendor", "wrong horse");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_NE(wrong.body.find("id=\"login-error\" class=\"error\">Wrong user name or password."), std::string::npos);
    // A log-in form sent from another site's page carries no token of this desk's log-in page.
    DeskClient elsewhere(deskPort_);
    // The password is right, but this client never fetched the log-in page and so has no token to
    // send. That gives 403, where a wrong password gives 401.
    EXPECT_EQ(elsewhere.Post("/login", {{"user", "vendor"}, {"password", kDeskPassword}}).status, 403);

    const HttpReply in = browser.LogIn("vendor", kDeskPassword);
    ASSERT_EQ(in.status, 303) << in.body;
    EXPECT_EQ(in.Header("location"), "/");
    const std::string cookie = in.SetCookie("desk_session");
    // Cuts the cookie at its first semicolon and drops the name, which leaves the bare id: 64
    // hexadecimal digits, or 32 bytes.
    const std::string id = cookie.substr(0, cookie.find(';')).substr(std::string("desk_session=").size());
    EXPECT_EQ(id.size(), 64u) << cookie;
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << cookie;
    // The whole cookie is compared, so an added or lost attribute fails here. Over plain HTTP it
    // carries no Secure; the TLS test expects that one.
    EXPECT_EQ(cookie, "desk_session=" + id + "; Path=/; HttpOnly; SameSite=Strict");
    const HttpReply list = browser.Get("/");
    EXPECT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("<table id=\"orders\""), std::string::npos);
    EXPECT_EQ(list.Header("content-security-policy"), "default-src 'self'");
    EXPECT_EQ(list.Header("x-frame-options"), "DENY");
    EXPECT_EQ(browser.Get("/desk.js").Header("content-type"), "text/javascript; charset=utf-8");

    const HttpReply out = browser.Post("/logout", {{"csrf", CsrfOf(list.body)}});
    EXPECT_EQ(out.status, 303);
    EXPECT_EQ(browser.Get("/").status, 303);

    // Read over a connection of the test's own while the server is still running. One row also
    // shows that the refused empty password stored nothing.
    const std::vector<Row> stored = Rows(db_, "SELECT user_name, hash FROM desk_passwords");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("user_name"), "vendor");
    EXPECT_TRUE(stored[0].at("hash").starts_with("scrypt$15$8$1$")) << stored[0].at("hash");
}

// Past five wrong passwords for a user within a minute, even the right one waits; another user
// from the same address is not held up by it.
TEST_P(OrderDeskOnStore, WrongPasswordsMakeFurtherTriesWait) {
    ASSERT_EQ(SetPassword("vendor", kDeskPassword).code, 0);
    ASSERT_EQ(SetPassword("clerk", "clerk's own words").code, 0);
    passwordSet_ = true;
    DeskClient browser(deskPort_);
    // The five guesses themselves still get 401; the hold begins with the sixth try. All six must
    // fall within the same minute for the 429 to come.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(browser.LogIn("vendor", "guess " + std::to_string(i)).status, 401);
    const HttpReply held = browser.LogIn("vendor", kDeskPassword);
    EXPECT_EQ(held.status, 429);
    EXPECT_NE(held.body.find("Too many wrong passwords: try again in "), std::string::npos) << held.body;
    EXPECT_TRUE(held.SetCookie("desk_session").empty());
    EXPECT_FALSE(held.Header("retry-after").empty());
    EXPECT_EQ(DeskClient(deskPort_).LogIn("clerk", "clerk's own words").status, 303);
}

// A decision posted without the session's own form token is refused and changes nothing: the
// customer's next status request still waits.
TEST_P(OrderDeskOnStore, AFormWithoutTheSessionsTokenChangesNothing) {
    const TReceiptData pending = Place(Order(pHold));
    const std::string id = std::to_string(pending.Reference1);
    DeskClient vendor = Vendor();
    DeskClient other = Vendor();
    // A genuine token of another live session of the same user. Refusing it shows that a token is
    // tied to its session, not merely known to the server.
    const std::string othersToken = CsrfOf(other.Get("/").body);
    const std::vector<std::pair<std::string, std::string>> forms[] = {
        {},
        {{"csrf", ""}},
        {{"csrf", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}},
        {{"csrf", othersToken}},
    };
    for (const auto& form : forms) {
        for (const char* action : {"approve", "decline", "error"}) {
            // Works on a copy, so the texts do not pile up from one action to the next. Both texts
            // are always sent, so no action can be refused for a missing one and the 403 can come
            // only from the token.
            auto fields = form;
            fields.push_back({"message", "No."});
            fields.push_back({"problem", "No."});
            const HttpReply r = vendor.Post("/orders/" + id + "/" + action, fields);
            EXPECT_EQ(r.status, 403) << action;
            EXPECT_NE(r.body.find("This form has expired or did not come from the order desk"), std::string::npos);
        }
    }
    Client c(server_->Port());
    c.Send(ntStatusRequest, StatusOf(pending, pHold).Encode());
    EXPECT_EQ(c.Receive().Header.Type, ntWait);
    EXPECT_EQ(Json(vendor, "/api/orders")["orders"][0]["status"], "waiting");
}

// A decision at the desk is the commands' decision: the waiting customer's next status request
// gets it, the order's page shows who decided when among its history, and it is made once.
TEST_P(OrderDeskOnStore, ADecisionReachesTheWaitingCustomer) {
    // The checks below tell the two declines apart by their number of fields: the one with two has
    // "keep" set. The literal is split after \xA9 because a hex escape would otherwise take the
    // following "e" as another digit.
    const struct {
        std::string action;
        std::vector<std::pair<std::string, std::string>> fields;
        uint8_t replyType;
    } cases[] = {
        {"approve", {}, ntReceipt},
        {"decline", {{"message", "Please call us, Ren\xC3\xA9" "e."}, {"keep", "1"}}, ntMessage},
        {"decline", {{"message", "This card cannot be used."}}, ntMessage},
        {"error", {{"problem", "The card was refused."}, {"detail", "Code 05"}}, ntErrorReport},
    };
    DeskClient vendor = Vendor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const TReceiptData pending = Place(Order(pHold));
        const std::string id = std::to_string(pending.Reference1), page = "/orders/" + id;
        {
            // The last argument marks this as the customer's first status request, which the
            // history must show later. The block closes the connection, so the customer is not
            // connected when the decision is made.
            Client customer(server_->Port());
            customer.Send(ntStatusRequest, StatusOf(pending, pHold, 1).Encode());
            EXPECT_EQ(customer.Receive().Header.Type, ntWait);
        }
        const HttpReply shown = vendor.Get(page);
        ASSERT_EQ(shown.status, 200);
        EXPECT_NE(shown.body.find("<strong id=\"order-status\" class=\"status-waiting\">waiting</strong>"),
                  std::string::npos);
        EXPECT_NE(shown.body.find("<p id=\"card\"><span class=\"card-type\">Visa</span> ending <span "
                                  "class=\"card-last4\">1111</span>, expires <span class=\"card-expires\">0929</span>"),
                  std::string::npos)
            << shown.body;
        EXPECT_EQ(shown.body.find(kCardNumber), std::string::npos);

        auto fields = c.fields;
        // The token goes into a copy, as the size of c.fields is still needed below.
        fields.insert(fields.begin(), {"csrf", CsrfOf(shown.body)});
        const HttpReply decided = vendor.Post(page + "/" + c.action, fields);
        EXPECT_EQ(decided.status, 303) << decided.body;
        EXPECT_EQ(decided.Header("location"), page);

        // Asks again every 50 ms, up to 200 times, and throws if the order is still waiting after
        // about ten seconds.
        const TNetToken answer = AnswerAfterWaiting(server_->Port(), pending, pHold);
        ASSERT_EQ(answer.Header.Type, c.replyType);
        if (c.replyType == ntReceipt) {
            EXPECT_TRUE(TReceiptData::Decode(answer.Payload).IsComplete());
        } else if (c.replyType == ntMessage) {
            // The two bytes C3 A9 typed at the desk must arrive as the single byte E9.
            const TServerMessage m = TServerMessage::Decode(answer.Payload);
            // Typed at the desk in UTF-8, read by the customer's program in its code page.
            EXPECT_EQ(m.Text, c.fields.size() == 2 ? "Please call us, Ren\xE9" "e." : "This card cannot be used.");
            EXPECT_EQ(m.KeepsOrder(), c.fields.size() == 2);
        } else {
            const TErrorReport e = TErrorReport::Decode(answer.Payload);
            EXPECT_EQ(e.Problem, "The card was refused.");
            EXPECT_EQ(e.Detail, "Code 05");
        }

        const HttpReply after = vendor.Get(page);
        const std::string status = c.action == "approve" ? "approved" : c.action == "decline" ? "declined" : "error";
        EXPECT_NE(after.body.find("class=\"status-" + status + "\">" + status + "</strong> by vendor at "),
                  std::string::npos)
            << after.body;
        EXPECT_NE(after.body.find(" received from 127.0.0.1</li>"), std::string::npos);
        EXPECT_NE(after.body.find(" first status request</li>"), std::string::npos);
        EXPECT_NE(after.body.find(" status request</li>"), std::string::npos);
        EXPECT_NE(after.body.find("<li class=\"decided\">"), std::string::npos);
        EXPECT_EQ(after.body.find("id=\"approve-button\""), std::string::npos) << "no forms once decided";

        // The token comes from the page loaded before the decision, like a second window left
        // open. It is still accepted, so the refusal is 409 for the decided order and not 403 for
        // the form.
        const HttpReply again = vendor.Post(page + "/approve", {{"csrf", CsrfOf(shown.body)}});
        EXPECT_EQ(again.status, 409);
        EXPECT_NE(again.body.find("This order was decided already; nothing was changed."), std::string::npos);
    }
}

// A decision the customer's program could not carry is refused with what to change, the typed
// text kept in the form, and the order left waiting.
TEST_P(OrderDeskOnStore, ADecisionThatCannotReachTheCustomerChangesNothing) {
    const TReceiptData pending = Place(Order(pHold));
    const std::string page = "/orders/" + std::to_string(pending.Reference1);
    DeskClient vendor = Vendor();
    const std::string csrf = CsrfOf(vendor.Get(page).body);
    // The four cases are an empty message, one that is too long, a character (U+2603) with no
    // place in the customer's code page, and an error report without its problem line. In the
    // last, the detail typed beside the empty field must survive.
    const struct {
        std::string action;
        std::vector<std::pair<std::string, std::string>> fields;
        std::string said;
    } cases[] = {
        {"decline", {{"message", ""}}, "a decline needs the message the customer reads"},
        {"decline", {{"message", std::string(300, 'x')}}, "the message is 300 bytes long"},
        {"decline", {{"message", "Sorry \xE2\x98\x83"}}, "The message holds a character the customer"},
        {"error", {{"problem", ""}, {"detail", "kept detail"}}, "an error report needs its problem line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The token is added to a copy, so c.fields.back() below is still the last text typed and
        // not the token.
        auto fields = c.fields;
        fields.push_back({"csrf", csrf});
        const HttpReply r = vendor.Post(page + "/" + c.action, fields);
        EXPECT_EQ(r.status, 400);
        EXPECT_NE(r.body.find("id=\"decide-error\""), std::string::npos) << r.body;
        EXPECT_NE(r.body.find(c.said), std::string::npos) << r.body;
        EXPECT_NE(r.body.find(c.fields.back().second), std::string::npos) << "the typed text is kept";
    }
    Client customer(server_->Port());
    customer.Send(ntStatusRequest, StatusOf(pending, pHold).Encode());
    EXPECT_EQ(customer.Receive().Header.Type, ntWait);
}

// The list: waiting orders first, then the newest; filters by status, product and days; a search
// in name, e-mail and reference; pages of fifty.
TEST_P(OrderDeskOnStore, TheListShowsWaitingOrdersFirstAndFiltersSearchesAndPages) {
    Insert("2026-11-01T09:00:00Z", "approved", "Early", 10);                       // 1
    Insert("2026-11-02T09:00:00Z", "waiting", "Waits", 20);                        // 2
    Insert("2026-11-03T09:00:00Z", "declined", "Declined", 30, 4999);              // 3
    Insert("2026-11-04T09:00:00Z", "approved", "Smith", 40, pHold, "jo@shop.example");  // 4
    Insert("2026-11-05T09:00:00Z", "error", "Late", 50, pHold, "x@y.example", "QZ7REF");  // 5
    DeskClient vendor = Vendor();
    const auto ids = [&](const std::string& query) {
        std::vector<int64_t> found;
        const nlohmann::json list = Json(vendor, "/api/orders?" + query);
        for (const auto& o : list["orders"]) found.push_back(o["id"]);
        return found;
    };
    // Order 2 leads as the only waiting one, then 5, 4, 3, 1 by date. Both ends of a range count
    // as whole days: to=2026-11-04 includes order 4, received at 09:00 that day. %23 is an encoded
    // "#", so "#3" finds an order by its number. Upper and lower case make no difference to a
    // search.
    const struct {
        std::string query;
        std::vector<int64_t> ids;
    } cases[] = {
        {"", {2, 5, 4, 3, 1}},
        {"status=all", {2, 5, 4, 3, 1}},
        {"status=approved", {4, 1}},
        {"status=error", {5}},
        {"product=4999", {3}},
        {"from=2026-11-02&to=2026-11-04", {2, 4, 3}},
        {"from=2026-11-05", {5}},
        {"to=2026-10-31", {}},
        {"q=smith", {4}},
        {"q=SHOP.example", {4}},
        {"q=qz7ref", {5}},
        {"q=%233", {3}},
        {"status=approved&q=early", {1}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.query), c.ids) << c.query;

    const nlohmann::json first = Json(vendor, "/api/orders");
    // The whole object is compared, so a field added to the API's answer has to be added here too.
    EXPECT_EQ(first["orders"][0], (nlohmann::json{{"id", 2}, {"received", "2026-11-02T09:00:00Z"}, {"name", "Pat Waits"},
                                                  {"email", "buyer@example.com"}, {"product", pHold},
                                                  {"total", "$20.00"}, {"status", "waiting"}}));

    const HttpReply bad = vendor.Get("/?from=11/02/2026&q=smith");
    EXPECT_EQ(bad.status, 400);
    EXPECT_NE(bad.body.find("id=\"filter-error\""), std::string::npos);
    EXPECT_NE(bad.body.find("From: write a day as YYYY-MM-DD"), std::string::npos);
    EXPECT_NE(bad.body.find("name=\"q\" type=\"search\" value=\"smith\""), std::string::npos) << "the search is kept";

    // With the five above this makes 56 orders: 50 on the first page and 6 on the second. Page 9
    // does not exist and shows the last page instead.
    for (int i = 0; i < 51; ++i) Insert("2026-12-01T10:00:00Z", "approved", "Bulk", 1);
    const struct {
        int page;
        size_t rows;
        bool prev, next;
    } pages[] = {{1, 50, false, true}, {2, 6, true, false}, {9, 6, true, false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        const HttpReply r = vendor.Get("/?status=all&page=" + std::to_string(p.page));
        size_t rows = 0;
        // Each search starts one character past the previous match, so no row is counted twice.
        for (size_t at = 0; (at = r.body.find("<tr class=\"order ", at)) != std::string::npos; ++at) ++rows;
        EXPECT_EQ(rows, p.rows);
        EXPECT_EQ(r.body.find("id=\"prev-page\"") != std::string::npos, p.prev);
        EXPECT_EQ(r.body.find("id=\"next-page\"") != std::string::npos, p.next);
        EXPECT_NE(r.body.find("Page " + std::to_string(std::min(p.page, 2)) + " of 2"), std::string::npos);
    }
}

// A customer's text holding markup is shown as text everywhere, and one in the customer's code
// page as the character it stands for.
TEST_P(OrderDeskOnStore, CustomersTextsAreShownAsText) {
    TOrderMessage order = Order(pHold);
    order.Customer.FirstName = "<i>Al</i>'s";
    order.Customer.LastName = "Ren\xE9" "e<b>&Co";
    order.Customer.Company = "<script>alert(1)</script>";
    order.Customer.EMailAddress = "\"><img src=x onerror=alert(1)>@example.com";
    const std::string id = std::to_string(Place(order).Reference1);
    DeskClient vendor = Vendor();
    // The "B." is not set above; it comes with the sample customer that Order fills in. Byte E9
    // has become C3 A9, and the markup characters have become entities.
    const std::string escapedName = "&lt;i&gt;Al&lt;/i&gt;&#39;s B. Ren\xC3\xA9" "e&lt;b&gt;&amp;Co";
    const std::string escapedEmail = "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;@example.com";
    // The third page searches with é in UTF-8 and must find a name that was sent with the byte E9.
    for (const std::string& page : {std::string("/"), "/orders/" + id, std::string("/?q=Ren%C3%A9e")}) {
        SCOPED_TRACE(page);
        const HttpReply r = vendor.Get(page);
        EXPECT_EQ(r.status, 200);
        EXPECT_NE(r.body.find(escapedName), std::string::npos) << r.body;
        EXPECT_NE(r.body.find(escapedEmail), std::string::npos);
        EXPECT_EQ(r.body.find("<i>Al"), std::string::npos);
        EXPECT_EQ(r.body.find("<script>alert"), std::string::npos);
        EXPECT_EQ(r.body.find("<img src=x"), std::string::npos);
    }
    EXPECT_NE(vendor.Get("/orders/" + id).body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    const nlohmann::json listed = Json(vendor, "/api/orders");
    // JSON carries the text itself, changed to UTF-8 but without entities, as the escaping belongs
    // to the HTML pages.
    EXPECT_EQ(listed["orders"][0]["name"], "<i>Al</i>'s B. Ren\xC3\xA9" "e<b>&Co");
}

// The CSV holds every order the list's query selects, on all its pages, each field quoted, and a
// customer's text a spreadsheet would run as a formula is shown as text.
TEST_P(OrderDeskOnStore, TheCsvHoldsWhatTheListShows) {
    Insert("2026-11-01T09:00:00Z", "approved", "Formula", 10, pHold, "=HYPERLINK(\"http://x.example\",\"a\")");
    Insert("2026-11-02T09:00:00Z", "waiting", "Comma, \"Quoted\"", 20);
    Insert("2026-11-03T09:00:00Z", "declined", "Not shown", 30);
    DeskClient vendor = Vendor();
    const HttpReply r = vendor.Get("/orders.csv?status=all&to=2026-11-02");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.Header("content-type"), "text/csv; charset=utf-8");
    std::vector<std::string> lines;
    // The step is at the end of the body, past each CR LF. Splitting this way works because no
    // field of these rows holds a line break of its own.
    for (size_t at = 0; at < r.body.size();) {
        const size_t end = r.body.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(r.body.substr(at, end - at));
        at = end + 2;
    }
    // The heading and two orders; the third order falls after the last day asked for. The waiting
    // order 2 comes before order 1, as in the list.
    ASSERT_EQ(lines.size(), 3u) << r.body;
    EXPECT_TRUE(lines[0].starts_with("\"order\",\"received\",\"status\",\"name\","));
    EXPECT_TRUE(lines[1].starts_with("\"2\",\"2026-11-02T09:00:00Z\",\"waiting\",\"Pat Comma, \"\"Quoted\"\"\","));
    EXPECT_TRUE(lines[2].starts_with("\"1\",\"2026-11-01T09:00:00Z\",\"approved\",\"Pat Formula\",\"\",\"'=HYPERLINK(\"\"http://x.example\"\",\"\"a\"\")\","))
        << lines[2];
    EXPECT_NE(lines[1].find(",\"20.00\",\"0.00\",\"0.00\",\"20.00\","), std::string::npos) << lines[1];
}

// Orders and revenue per day over a chosen range, every day of it shown, the revenue that of the
// approved orders; a range that is not one is refused with what to write.
TEST_P(OrderDeskOnStore, TheChartCountsOrdersAndRevenuePerDay) {
    // B and C lie at the very edges of their UTC days, one second before midnight and exactly on
    // it. B waits, so it counts among the two orders of 2 November but its 99 is not in the
    // revenue of 10.25. On 4 November, 7.5 and 2.5 make 10.0. These prices are exact in binary, so
    // comparing them for equality is sound.
    Insert("2026-11-02T08:00:00Z", "approved", "A", 10.25);
    Insert("2026-11-02T23:59:59Z", "waiting", "B", 99);
    Insert("2026-11-04T00:00:00Z", "approved", "C", 7.5);
    Insert("2026-11-04T12:00:00Z", "approved", "D", 2.5);
    Insert("2026-11-06T12:00:00Z", "approved", "Outside", 1000);
    DeskClient vendor = Vendor();
    const nlohmann::json chart = Json(vendor, "/api/chart?from=2026-10-31&to=2026-11-05");
    const nlohmann::json expected = nlohmann::json::array({
        {{"day", "2026-10-31"}, {"orders", 0}, {"revenue", 0.0}},
        {{"day", "2026-11-01"}, {"orders", 0}, {"revenue", 0.0}},
        {{"day", "2026-11-02"}, {"orders", 2}, {"revenue", 10.25}},
        {{"day", "2026-11-03"}, {"orders", 0}, {"revenue", 0.0}},
        {{"day", "2026-11-04"}, {"orders", 2}, {"revenue", 10.0}},
        {{"day", "2026-11-05"}, {"orders", 0}, {"revenue", 0.0}},
    });
    EXPECT_EQ(chart["days"], expected);
    const HttpReply page = vendor.Get("/chart?from=2026-10-31&to=2026-11-05");
    EXPECT_NE(page.body.find("<svg id=\"chart\""), std::string::npos);
    EXPECT_NE(page.body.find("<tr class=\"day\" data-day=\"2026-11-04\"><td class=\"day\">2026-11-04</td><td "
                             "class=\"orders\">2</td><td class=\"revenue\">$10.00</td></tr>"),
              std::string::npos)
        << page.body;
    // The first range ends before it begins, the second starts on a day that does not exist, and
    // the third spans two years.
    for (const char* range : {"from=2026-11-05&to=2026-11-01", "from=2026-02-30", "from=2024-01-01&to=2026-01-01"}) {
        const HttpReply bad = vendor.Get(std::string("/chart?") + range);
        EXPECT_EQ(bad.status, 400) << range;
        EXPECT_NE(bad.body.find("id=\"chart-error\""), std::string::npos) << range;
    }
}

// With the order port's certificate the desk speaks HTTPS, and its session cookie goes over
// HTTPS only; a plain request gets no page.
TEST(OrderDeskTls, WithTheOrderPortsCertificateTheDeskSpeaksHttps) {
    ScratchDir dir;
    const std::string certificate = dir.File("desk.crt"), key = dir.File("desk.key");
    // -nodes leaves the key without a passphrase, so the server can load it unattended. The
    // certificate is self-signed, which is why the client below can load the same file as its only
    // trusted root.
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -days 2 -keyout " + key + " -out " + certificate +
                             " 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string db = dir.File("orders.db"), script = dir.Write("script.toml", kScript);
    OrderdProcess server(dir, {"--port", "0", "--db", db, "--script", script, "--desk-port", "0", "--tls-cert",
                               certificate, "--tls-key", key});
    const std::string log = server.Log(), says = "order desk at https://127.0.0.1:";
    const size_t at = log.find(says);
    ASSERT_NE(at, std::string::npos) << log;
    const auto port = static_cast<uint16_t>(std::stoi(log.substr(at + says.size())));
    // No --user is given, yet the log-in below is as vendor, so that is the name passwd takes by
    // default.
    ASSERT_EQ(RunOrderd(dir, {"passwd", "--db", db}, std::string(kDeskPassword) + "\n").code, 0);

    auto tls = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_client);
    tls->load_verify_file(certificate);
    tls->set_verify_mode(boost::asio::ssl::verify_peer);
    DeskClient browser(port, tls);
    const HttpReply in = browser.LogIn("vendor", kDeskPassword);
    ASSERT_EQ(in.status, 303) << in.body;
    // The id differs on each run, so only the end is compared. Secure is what HTTPS adds to the
    // cookie of the plain desk.
    EXPECT_TRUE(in.SetCookie("desk_session").ends_with("; Path=/; HttpOnly; SameSite=Strict; Secure"))
        << in.SetCookie("desk_session");
    EXPECT_EQ(browser.Get("/").status, 200);
    // A client without a TLS context speaks plain HTTP to the same port and must fail with an
    // exception, not get a redirect or an error page.
    EXPECT_ANY_THROW(DeskClient(port).Get("/login"));
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// One CSV field: always quoted, quotes doubled, a formula's first character made harmless.
TEST(OrderDeskCsv, FieldsAreQuotedAndFormulasDefused) {
    // Calls CsvField directly, with no server. The apostrophe goes inside the quotes, before a
    // leading =, +, -, @ or tab. Only the first character matters, so "a=b" stays as it is, and a
    // line break is kept within the quotes.
    const struct {
        std::string text, field;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=1+2", "\"'=1+2\""},
        {"+1", "\"'+1\""},
        {"-2", "\"'-2\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"a=b", "\"a=b\""},
    };
    for (const auto& c : cases) EXPECT_EQ(orderd::CsvField(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace kdw

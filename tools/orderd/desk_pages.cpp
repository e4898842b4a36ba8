// Filling the order desk's templates.
#include "desk_pages.h"

#include "desk_assets.h"
#include "desk_html.h"
#include "pricing/money_format.h"

namespace orderd {

namespace {

using namespace desk_assets;

// Builds the desk's pages from the inside out. The content functions turn orders, queries and
// chart days into fragments and render them into their own template, and DeskPage places the
// result in the common layout. Plain values enter a template through Text, which escapes them,
// while fragments made here enter through Html and must have their texts escaped beforehand, as
// Paragraph and Cell do. An empty text gives no paragraph, so callers can pass a message without
// testing it.
std::string Paragraph(const std::string& id, const std::string& cssClass, const std::string& text) {
    if (text.empty()) return {};
    return "<p id=\"" + id + "\" class=\"" + cssClass + "\">" + HtmlEscaped(text) + "</p>";
}

// The text is escaped but the class is not, so the class must be a literal from this code.
std::string Cell(const char* cssClass, const std::string& text) {
    return std::string("<td class=\"") + cssClass + "\">" + HtmlEscaped(text) + "</td>";
}

// Escaping the href turns the '&' between query fields into a character reference, which the
// browser undoes. The id and the link text go in as they are.
std::string Link(const char* id, const std::string& href, const char* text) {
    return std::string("<a id=\"") + id + "\" href=\"" + HtmlEscaped(href) + "\">" + text + "</a>";
}

std::string Money(double amount) { return kdw::FormatMoney(amount); }

}  // namespace

// The title is plain text, but the content is inserted as HTML and must come from a function that
// has already escaped its values.
std::string DeskPage(const std::string& title, const std::string& content, const DeskSession* session) {
    HtmlTemplate page(layout_html);
    page.Text("title", title).Html("content", content);
    // Without a session, as a null pointer, the nav slot is left unfilled and renders as nothing.
    if (session) page.Html("nav", HtmlTemplate(nav_html).Text("user", session->user).Text("csrf", session->csrf).Render());
    return page.Render();
}

// The user name is put back into the form after a failed attempt, and an empty error leaves no
// paragraph behind.
std::string LoginContent(const std::string& error, const std::string& user, const std::string& csrf) {
    return HtmlTemplate(login_html)
        .Html("error", Paragraph("login-error", "error", error))
        .Text("user", user)
        .Text("csrf", csrf)
        .Render();
}

std::string ListContent(const ListQuery& query, const ListPage& page, const std::string& problem) {
    std::string options;
    // These words must stay in step with the statuses that ParseListQuery accepts; a word missing
    // there would be answered with a problem text.
    for (const char* status : {"all", "waiting", "approved", "declined", "error"})
        options += std::string("<option value=\"") + status + "\"" + (query.status == status ? " selected" : "") + ">" +
                   status + "</option>";
    std::string rows;
    for (const StoredOrder& o : page.orders) {
        const std::string id = std::to_string(o.id);
        // The id is made from an integer and needs no escaping. The status does, because it is
        // also written into the class attribute.
        rows += "<tr class=\"order status-" + HtmlEscaped(o.status) + "\" data-id=\"" + id + "\"><td class=\"id\"><a href=\"/orders/" +
                id + "\">" + id + "</a></td>" + Cell("received", o.received) +
                Cell("name", CustomerText(CustomerName(o))) + Cell("email", CustomerText(o.email)) +
                Cell("product", std::to_string(o.productNumber)) + Cell("total", Money(OrderTotal(o))) +
                Cell("status", o.status) + "</tr>\n";
    }
    // "query" carries the filter at page 1 and "page_query" the filter at the page shown. Lower
    // pages hold the newer orders within each group, hence the link texts; at either end the link
    // is left out.
    return HtmlTemplate(list_html)
        .Html("status_options", options)
        .Text("product", query.product)
        .Text("from", query.from)
        .Text("to", query.to)
        .Text("q", query.q)
        .Html("problem", Paragraph("filter-error", "error", problem))
        .Text("query", QueryText(query, 1))
        .Text("page_query", QueryText(query, page.page))
        .Html("rows", rows)
        .Text("page", std::to_string(page.page))
        .Text("pages", std::to_string(page.pages))
        .Html("prev", page.page > 1 ? Link("prev-page", "/?" + QueryText(query, page.page - 1), "Newer") : "")
        .Html("next", page.page < page.pages ? Link("next-page", "/?" + QueryText(query, page.page + 1), "Older") : "")
        .Render();
}

// Names and e-mails must be UTF-8 here, as the JSON library throws on invalid UTF-8 when it writes
// the text out. They are not HTML-escaped, so whoever puts them in a page has to do that. The
// total is formatted text, the id and product are numbers.
nlohmann::json ListJson(const ListPage& page) {
    nlohmann::json orders = nlohmann::json::array();
    for (const StoredOrder& o : page.orders)
        orders.push_back({{"id", o.id},
                          {"received", o.received},
                          {"name", CustomerText(CustomerName(o))},
                          {"email", CustomerText(o.email)},
                          {"product", o.productNumber},
                          {"total", Money(OrderTotal(o))},
                          {"status", o.status}});
    return {{"orders", orders}, {"page", page.page}, {"pages", page.pages}};
}

// Shows one order with its history and, while it waits, the form to decide it. The caller passes
// back what was typed in that form, along with a notice, so a refused decision can be shown again
// without losing the input.
std::string OrderContent(const StoredOrder& o, const std::vector<OrderEvent>& events, const DeskSession& session,
                         const DecideInput& input, const std::string& notice, bool isError) {
    const std::string id = std::to_string(o.id);
    std::string address;
    for (const std::string* line : {&o.address1, &o.address2, &o.address3}) {
        if (line->empty()) continue;
        // Each line is escaped before it is joined, so the <br> between lines remains markup.
        // Empty lines leave no gap.
        address += (address.empty() ? "" : "<br>") + HtmlEscaped(CustomerText(*line));
    }
    // The parts are joined in the customer's code page and converted once, as a whole, below.
    const std::string city = o.city + (o.province.empty() ? "" : " " + o.province) +
                             (o.postalCode.empty() ? "" : " " + o.postalCode);
    address += (address.empty() ? "" : "<br>") + HtmlEscaped(CustomerText(city)) + "<br>country " +
               std::to_string(o.countryId);
    std::string items;
    // For "12,15" the first turn takes 12 and moves to position 3; the second finds no comma,
    // takes 15 and ends the loop. Each item shows the order's one quantity.
    for (size_t at = 0; at < o.itemIds.size();) {
        const size_t comma = o.itemIds.find(',', at);
        const std::string item = o.itemIds.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        items += "<tr>" + Cell("item", item) + Cell("quantity", std::to_string(o.quantity)) + "</tr>\n";
        at = comma == std::string::npos ? o.itemIds.size() : comma + 1;
    }
    // The history begins with the receipt, continues with the events in the order given, and ends
    // with the decision.
    std::string history = "<li>" + HtmlEscaped(o.received) + " received from " + HtmlEscaped(o.peer) + "</li>\n";
    for (const OrderEvent& e : events) history += "<li>" + HtmlEscaped(e.at) + " " + HtmlEscaped(e.what) + "</li>\n";
    std::string decided;
    if (o.status != "waiting") {
        std::string what = o.status;
        // The message and problem are converted to UTF-8 here and escaped together with the rest
        // of the line below, so they must not be escaped at this point.
        if (o.status == "declined")
            what += ": \"" + CustomerText(o.message) + "\"" + (o.keep ? ", the customer keeps the order" : ", order discarded");
        if (o.status == "error") what += ": " + CustomerText(o.problem) + (o.detail.empty() ? "" : " / " + CustomerText(o.detail));
        const std::string by = o.decidedBy.empty() ? "" : " by " + o.decidedBy;
        history += "<li class=\"decided\">" + HtmlEscaped(o.decidedAt.empty() ? std::string("(time not kept)") : o.decidedAt) +
                   " " + HtmlEscaped(what + by) + "</li>\n";
        // The line for the page's "decided" slot needs a name; an order with a final status but no
        // decider still gets its entry in the history.
        if (!o.decidedBy.empty()) decided = "by " + o.decidedBy + " at " + o.decidedAt;
    }
    std::string decide;
    // Once an order is decided the slot stays empty and the page offers no form. The session's
    // csrf text goes into the form with the order's id.
    if (o.status == "waiting")
        decide = HtmlTemplate(decide_html)
                     .Text("id", id)
                     .Text("csrf", session.csrf)
                     .Text("message", input.message)
                     .Html("keep", input.keep ? " checked" : "")
                     .Text("problem", input.problem)
                     .Text("detail", input.detail)
                     .Render();
    // The notice takes its id and class from isError, so errors and confirmations share one slot.
    return HtmlTemplate(order_html)
        .Text("id", id)
        .Text("status", o.status)
        .Text("decided", decided)
        .Html("notice", Paragraph(isError ? "decide-error" : "notice", isError ? "error" : "notice", notice))
        .Text("name", CustomerText(CustomerName(o)))
        .Text("company", CustomerText(o.company))
        .Text("email", CustomerText(o.email))
        .Text("phone", CustomerText(o.phone + (o.extension.empty() ? "" : " ext. " + o.extension)))
        .Html("address", address)
        .Text("product", std::to_string(o.productNumber))
        .Text("reference", CustomerText(o.referenceText))
        .Html("items", items)
        .Text("subtotal", Money(o.extPrice))
        .Text("tax", Money(o.salesTax))
        .Text("handling", Money(o.handling))
        .Text("total", Money(OrderTotal(o)))
        .Text("card_type", o.cardType)
        .Text("card_last4", CustomerText(o.cardLast4))
        .Text("card_expires", CustomerText(o.cardExpires))
        .Html("history", history)
        .Html("decide", decide)
        .Render();
}

// The dates are shown again even when they were refused. With no days, the drawing is left out and
// the table has no rows, leaving the problem text.
std::string ChartContent(const std::string& from, const std::string& to, const std::vector<ChartDay>& days,
                         const std::string& problem) {
    std::string rows;
    for (const ChartDay& d : days)
        rows += "<tr class=\"day\" data-day=\"" + d.day + "\">" + Cell("day", d.day) +
                Cell("orders", std::to_string(d.orders)) + Cell("revenue", Money(d.revenue)) + "</tr>\n";
    return HtmlTemplate(chart_html)
        .Text("from", from)
        .Text("to", to)
        .Html("problem", Paragraph("chart-error", "error", problem))
        .Html("svg", days.empty() ? std::string() : ChartSvg(days))
        .Html("rows", rows)
        .Render();
}

// Both values are plain text: markup passed in would appear on the page as characters.
std::string MessageContent(const std::string& title, const std::string& text) {
    return HtmlTemplate(message_html).Text("title", title).Text("text", text).Render();
}

}  // namespace orderd

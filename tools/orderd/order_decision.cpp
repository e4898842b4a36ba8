// Making and checking decisions on orders.
#include "order_decision.h"

#include "protocol/order_messages.h"

namespace orderd {

// An empty merchantText is allowed: OrderDesk::Receipt then sends the script's merchant text.
Decision Approval(std::string merchantText) {
    Decision d;
    d.status = "approved";
    d.merchantText = std::move(merchantText);
    return d;
}

Decision Decline(std::string message, bool keep) {
    Decision d;
    d.status = "declined";
    d.message = std::move(message);
    d.keep = keep;
    return d;
}

Decision ErrorDecision(std::string problem, std::string detail) {
    Decision d;
    d.status = "error";
    d.problem = std::move(problem);
    d.detail = std::move(detail);
    return d;
}

// Lengths are counted in bytes, so a character that takes several counts as several; a text of
// exactly the maximum passes. A decline needs its message and an error its problem line, while the
// merchant text and the detail line may be empty.
std::string DecisionProblem(const Decision& d) {
    auto tooLong = [](const char* what, const std::string& text, size_t max) {
        return text.size() > max ? std::string(what) + " is " + std::to_string(text.size()) +
                                       " bytes long; the customer's program shows at most " + std::to_string(max)
                                 : std::string();
    };
    if (d.status == "approved") return tooLong("the merchant text", d.merchantText, kdw::kMerchantNumberMax);
    if (d.status == "declined") {
        if (d.message.empty()) return "a decline needs the message the customer reads";
        return tooLong("the message", d.message, kdw::kMessageTextMax);
    }
    if (d.status == "error") {
        if (d.problem.empty()) return "an error report needs its problem line";
        if (std::string p = tooLong("the problem line", d.problem, kdw::kMessageTextMax); !p.empty()) return p;
        return tooLong("the detail line", d.detail, kdw::kErrorDetailMax);
    }
    return "a decision approves, declines or reports an error, not '" + d.status + "'";
}

// decidedBy and decidedAt stay empty here; OrderDesk::TakeOrder fills them in. For Hold and Wait
// there is no decision, so the order is stored as waiting.
std::optional<Decision> ScriptDecision(const ProductScript& script) {
    switch (script.reply) {
        case ReplyKind::Approve: return Approval();
        case ReplyKind::Message: return Decline(script.message, script.keep);
        case ReplyKind::Error: return ErrorDecision(script.problem, script.detail);
        case ReplyKind::Hold:
        case ReplyKind::Wait: break;
    }
    return std::nullopt;
}

DecideResult DecideOrder(OrderStore& store, int64_t id, const Decision& decision) {
    DecideResult result;
    // Decide comes first and its result tells whether this call made the decision. Looking the
    // order up beforehand would return it as still waiting, and would miss a decision made by
    // another process in between.
    const bool decided = store.Decide(id, decision);
    const std::optional<StoredOrder> order = store.FindById(id);
    // Without a row the outcome keeps its default, UnknownOrder, and the order in the result is
    // blank.
    if (!order) return result;
    result.order = *order;
    result.outcome = decided ? DecideResult::Outcome::Decided : DecideResult::Outcome::AlreadyDecided;
    return result;
}

}  // namespace orderd

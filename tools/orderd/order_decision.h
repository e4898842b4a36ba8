// Decisions on waiting orders: what each one sends the customer, checked to fit the reply that
// carries it, and made once whoever makes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "order_script.h"
#include "order_store.h"

namespace orderd {

Decision Approval(std::string merchantText = {});
Decision Decline(std::string message, bool keep);
Decision ErrorDecision(std::string problem, std::string detail);

// Empty when the decision's texts fit the reply that carries them; otherwise what is wrong.
std::string DecisionProblem(const Decision& decision);

// The decision a product's scripted reply makes as the order arrives; none for hold and wait.
std::optional<Decision> ScriptDecision(const ProductScript& script);

struct DecideResult {
    enum class Outcome { Decided, UnknownOrder, AlreadyDecided } outcome = Outcome::UnknownOrder;
    StoredOrder order;  // as stored afterwards; the earlier decision when already decided
};

// Decides order `id` if it still waits. `decision` names who decides and when.
DecideResult DecideOrder(OrderStore& store, int64_t id, const Decision& decision);

}  // namespace orderd

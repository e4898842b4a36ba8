// Handing orders to the payment program and storing what it decided.
#include "payment_decisions.h"

#include <algorithm>

#include "order_decision.h"

namespace orderd {

namespace {

// Runs the payment program for an order away from the server's own work and stores what it
// answers. Decide queues the run on runs_, and the result goes back to io_, where Store does the
// logging and the writing. An order whose run fails, is held or gives an unusable answer stays
// waiting for a person.
constexpr const char* kDecider = "payment program";

}  // namespace

// The io_context, the store and the log are kept by reference and must outlive this object.
PaymentDecisions::PaymentDecisions(asio::io_context& io, OrderStore& store, std::string program,
                                   std::chrono::seconds limit, std::function<std::string()> now, std::ostream& log)
    : io_(io), store_(store), program_(std::move(program)), limit_(limit), now_(std::move(now)), log_(log) {}

// Waits for queued runs, which use this object's members.
PaymentDecisions::~PaymentDecisions() { runs_.join(); }

void PaymentDecisions::Decide(const StoredOrder& order, const kdw::TOrderMessage& message) {
    // Built before queuing, so the run needs neither `order` nor `message` later.
    std::string request = PaymentRequestJson(order, message);
    asio::post(runs_, [this, id = order.id, request = std::move(request)]() mutable {
        Run run;
        try {
            run.answer = ParsePaymentAnswer(RunPaymentProgram(program_, request, limit_));
        } catch (const std::exception& e) {
            // A failed run is passed on as text, so Store can log the reason.
            run.failure = e.what();
        }
        // The document held the whole card number: it does not outlive the run.
        std::fill(request.begin(), request.end(), '\0');
        asio::post(io_, [this, id, run] { Store(id, run); });
    });
}

void PaymentDecisions::Store(int64_t id, const Run& run) {
    const std::string order = "order #" + std::to_string(id) + ": ";
    if (!run.answer) {
        log_ << order << "no decision from the payment program (" << run.failure << "); it waits for a person"
             << std::endl;
        return;
    }
    const PaymentAnswer& a = *run.answer;
    if (a.kind == PaymentAnswer::Kind::Hold) {
        log_ << order << "the payment program holds it for a person" << std::endl;
        return;
    }
    // Hold has returned above, so what is not Approve is a decline.
    Decision decision = a.kind == PaymentAnswer::Kind::Approve ? Approval(a.merchantText) : Decline(a.message, a.keep);
    if (const std::string problem = DecisionProblem(decision); !problem.empty()) {
        log_ << order << "the payment program's answer cannot be sent (" << problem << "); it waits for a person"
             << std::endl;
        return;
    }
    decision.decidedBy = kDecider;
    decision.decidedAt = now_();
    try {
        // A person may decide while the program runs; the earlier decision then stands.
        const DecideResult result = DecideOrder(store_, id, decision);
        if (result.outcome == DecideResult::Outcome::AlreadyDecided)
            log_ << order << "the payment program's answer came after the order was " << result.order.status << " by "
                 << result.order.decidedBy << "; kept as it was" << std::endl;
        else log_ << order << decision.status << " by the payment program" << std::endl;
    } catch (const std::exception& e) {
        // Caught here, as otherwise it would leave through io_'s run().
        log_ << order << "the payment program's decision was not stored (" << e.what() << "); it waits for a person"
             << std::endl;
    }
}

}  // namespace orderd

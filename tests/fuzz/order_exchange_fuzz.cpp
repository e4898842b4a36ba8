// Fuzzes the order transaction's exchange with random replies in random pieces: no crash, and
// the outcome, the bytes sent, the log and the wizard's records do not depend on where the
// replies were cut (the same bytes fed whole give the same). The mode byte: bit 0 an earlier
// order awaits its approval, bits 1-4 poll ticks after the replies, bit 7 the connection is
// lost at the end.
#include <cstddef>
#include <cstdint>

#include "exchange/order_exchange.h"
#include "exchange_fuzz_support.h"

namespace {

using namespace kdw;

struct Result {
    OrderEnd End = OrderEnd::Running;
    std::string Notice;
    std::vector<uint8_t> Receipt;
    std::string ProblemAndDetail;
    fuzz::Handed Handed;
    WizardState State;

    bool operator==(const Result&) const = default;
};

Result Play(const fuzz::ExchangeInput& input, const std::vector<std::span<const uint8_t>>& pieces) {
    fuzz::FuzzShop shop((input.Mode & 1) != 0);
    OrderExchange exchange(*shop.wizard);
    Result r;
    exchange.Connected("10.0.0.5", 1);
    r.Handed.Add(exchange.TakeOutput());
    for (std::span<const uint8_t> piece : pieces) {
        exchange.Received(piece);
        r.Handed.Add(exchange.TakeOutput());
    }
    for (int tick = 0; tick < ((input.Mode >> 1) & 15); ++tick) exchange.PollTick();
    if (input.Mode & 0x80) exchange.ConnectionLost();
    r.Handed.Add(exchange.TakeOutput());
    const OrderOutcome& outcome = exchange.Outcome();
    r.End = outcome.End;
    r.Notice = outcome.Notice;
    if (outcome.End == OrderEnd::Receipt) r.Receipt = outcome.Receipt.Encode();
    r.ProblemAndDetail = outcome.ServerError.Problem + "|" + outcome.ServerError.Detail;
    r.State = shop.wizard->State();
    // An ended exchange says so; one that failed tells the customer why.
    KDW_FUZZ_CHECK(outcome.End != OrderEnd::Failed || !outcome.Notice.empty());
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ExchangeInput input(data, size);
    const Result cut = Play(input, fuzz::SplitIntoPieces(input.Replies, input.Seed));
    const Result whole = Play(input, {input.Replies});
    KDW_FUZZ_CHECK(cut == whole);
    return 0;
}

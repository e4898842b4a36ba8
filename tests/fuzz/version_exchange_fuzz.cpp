// Fuzzes the version check's exchange with random replies in random pieces: no crash, and the
// outcome, the bytes sent, the log and the wizard's records do not depend on where the replies
// were cut. The mode byte: bit 0 an order awaits its approval (its server must survive), bit 6
// the reply times out at the end, bit 7 the connection is lost at the end.
#include <cstddef>
#include <cstdint>

#include "exchange/version_exchange.h"
#include "exchange_fuzz_support.h"

namespace {

using namespace kdw;

struct Result {
    VersionEnd End = VersionEnd::Running;
    std::string Notice;
    std::vector<uint8_t> Reply;
    std::string ProblemAndDetail;
    fuzz::Handed Handed;
    WizardState State;

    bool operator==(const Result&) const = default;
};

Result Play(const fuzz::ExchangeInput& input, const std::vector<std::span<const uint8_t>>& pieces) {
    const bool pending = (input.Mode & 1) != 0;
    fuzz::FuzzShop shop(pending);
    VersionExchange exchange(*shop.wizard);
    Result r;
    exchange.Connected("10.0.0.9", 1);
    r.Handed.Add(exchange.TakeOutput());
    for (std::span<const uint8_t> piece : pieces) {
        exchange.Received(piece);
        r.Handed.Add(exchange.TakeOutput());
    }
    if (input.Mode & 0x40) exchange.ReplyTimedOut();
    if (input.Mode & 0x80) exchange.ConnectionLost();
    r.Handed.Add(exchange.TakeOutput());
    const VersionOutcome& outcome = exchange.Outcome();
    r.End = outcome.End;
    r.Notice = outcome.Notice;
    if (outcome.End == VersionEnd::Replied) r.Reply = outcome.Reply.Encode();
    r.ProblemAndDetail = outcome.ServerError.Problem + "|" + outcome.ServerError.Detail;
    r.State = shop.wizard->State();
    KDW_FUZZ_CHECK(r.State.LastServer == (pending ? "10.0.0.5" : "10.0.0.9"));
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

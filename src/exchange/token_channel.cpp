// The net-token side of the exchanges with the order server.
#include "exchange/token_channel.h"

#include <utility>

namespace kdw {

TokenChannel::TokenChannel(TNetTokenTypes accepted, std::string password, int32_t productCode)
    : receiver_(accepted, password), password_(std::move(password)), productCode_(productCode) {}

void TokenChannel::Send(uint8_t type, const std::vector<uint8_t>& data) {
    const std::vector<uint8_t> token = BuildNetToken(MakeNetTokenHeader(type, productCode_), password_, data);
    output_.Bytes.insert(output_.Bytes.end(), token.begin(), token.end());
    // A server that goes silent before its reply is complete is given up on after the
    // configured time-out, as one that never answers the connect.
    Timer(ExchangeTimer::Reply, true);
}

void TokenChannel::Receive(std::span<const uint8_t> bytes, const std::function<bool(const TNetToken&)>& handle) {
    while (!bytes.empty()) {
        const size_t took = receiver_.Feed(bytes);
        bytes = bytes.subspan(took);
        partial_ = took > 0 || partial_;
        if (!receiver_.Complete()) continue;
        partial_ = false;
        // Until the exchange speaks again, the server has nothing to say.
        Timer(ExchangeTimer::Reply, false);
        if (!handle(receiver_.Take())) return;
    }
    // The reply is still arriving: its time-out counts from the last bytes.
    if (partial_) Timer(ExchangeTimer::Reply, true);
}

void TokenChannel::ResetReceiver() {
    receiver_.Reset();
    partial_ = false;
}

void TokenChannel::Log(TLogKind kind, std::string text) { output_.Log.push_back({kind, std::move(text)}); }

void TokenChannel::Timer(ExchangeTimer timer, bool start) { output_.Timers.push_back({timer, start}); }

ExchangeOutput TokenChannel::TakeOutput() { return std::exchange(output_, {}); }

}  // namespace kdw

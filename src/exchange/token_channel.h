// TokenChannel: the net-token side both exchanges share: tokens out as bytes, reply bytes in
// any pieces, the reply time-out asked for while an answer is owed or arriving, and the
// exchange's output collected for its window.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "exchange/exchange_output.h"
#include "protocol/net_token.h"

namespace kdw {

class TokenChannel {
public:
    TokenChannel(TNetTokenTypes accepted, std::string password, int32_t productCode);

    // Builds the token and queues its bytes; the reply time-out starts. Raises ENetTokenError
    // when the token cannot be built.
    void Send(uint8_t type, const std::vector<uint8_t>& data);
    // Collects tokens from `bytes`; `handle` gets each complete one and returns whether more
    // are wanted (false once the exchange ended: the rest of the bytes is not read). The reply
    // time-out stops with each complete token and starts over while one is still arriving.
    // Raises ENetTokenError for a damaged token.
    void Receive(std::span<const uint8_t> bytes, const std::function<bool(const TNetToken&)>& handle);
    // Forgets a partial token (a new connection).
    void ResetReceiver();

    void Log(TLogKind kind, std::string text);
    void Timer(ExchangeTimer timer, bool start);
    ExchangeOutput TakeOutput();

private:
    NetTokenReceiver receiver_;
    std::string password_;
    int32_t productCode_;
    bool partial_ = false;  // some bytes of the next token arrived
    ExchangeOutput output_;
};

}  // namespace kdw

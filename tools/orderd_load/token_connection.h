// A blocking client connection to orderd on 127.0.0.1 that sends net tokens and reads whole
// replies, keyed with the products' transaction password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/net_token.h"

namespace orderd_load {

class TokenConnection {
public:
    // A server that stops answering fails the exchange after `replySeconds` instead of hanging it.
    TokenConnection(uint16_t port, std::string password, int replySeconds = 30);
    ~TokenConnection();
    TokenConnection(const TokenConnection&) = delete;
    TokenConnection& operator=(const TokenConnection&) = delete;

    // Sends the first `count` bytes (a cut token sends fewer than all).
    void Send(const std::vector<uint8_t>& bytes, size_t count);
    void Send(const std::vector<uint8_t>& bytes) { Send(bytes, bytes.size()); }
    // One whole reply of an order exchange; raises when the server closes or stays silent.
    kdw::TNetToken Receive();
    // Closes with a reset instead of an orderly end, as a dropped line or a killed process does.
    void Reset();
    void Close();

private:
    int fd_ = -1;
    std::string password_;
};

}  // namespace orderd_load

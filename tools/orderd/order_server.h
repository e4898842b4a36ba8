// orderd's network side: accepts TCP connections within the server's limits and hands each to a
// client connection, one Asio thread for all of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "asio_net.h"
#include "client_connection.h"
#include "connection_counts.h"
#include "order_desk.h"
#include "server_limits.h"
#include "signature_checks.h"

namespace orderd {

class OrderServer {
public:
    // Listens on `endpoint`; raises std::runtime_error naming the address and port when it cannot.
    // With `tls` the port speaks TLS only.
    OrderServer(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, OrderDesk& desk,
                std::string password, const ServerLimits& limits, std::ostream& log,
                std::shared_ptr<asio::ssl::context> tls = nullptr);

    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    // Stops taking connections; the caller stops the io_context.
    void Close();

private:
    void Listen(const asio::ip::tcp::endpoint& endpoint);
    void Accept();
    void Admit(asio::ip::tcp::socket socket);
    // After a failed accept (out of file descriptors, say): a pause that grows while accepting
    // keeps failing, instead of trying again at once.
    void AcceptLater(const boost::system::error_code& failure);

    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer acceptPause_;
    std::chrono::milliseconds pause_{0};
    long failedAccepts_ = 0;  // since the last accepted connection
    SignatureChecks checks_;
    ConnectionContext context_;
    std::shared_ptr<ConnectionCounts> counts_;
};

}  // namespace orderd

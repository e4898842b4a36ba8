// orderd's network side: accepts TCP connections and moves net tokens between each client and
// the order desk, one Asio thread for all of them.
#pragma once

#include <asio.hpp>
#include <cstdint>
#include <ostream>
#include <string>

#include "order_desk.h"

namespace orderd {

class OrderServer {
public:
    OrderServer(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, OrderDesk& desk,
                std::string password, std::ostream& log);

    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    // Stops taking connections; the caller stops the io_context.
    void Close();

private:
    void Accept();

    asio::ip::tcp::acceptor acceptor_;
    OrderDesk& desk_;
    std::string password_;
    std::ostream& log_;
};

}  // namespace orderd

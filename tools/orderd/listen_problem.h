// Why a port cannot be listened on, in words a vendor can act on.
#pragma once

#include <string>

#include "asio_net.h"

namespace orderd {

// `addressFlag` and `portFlag` name the flags that choose the address and port (--listen, --port).
std::string ListenProblem(const asio::ip::tcp::endpoint& endpoint, const boost::system::error_code& ec,
                          const std::string& addressFlag, const std::string& portFlag);

// Opens, binds and listens `acceptor` on `endpoint`; raises std::runtime_error with ListenProblem.
void ListenOn(asio::ip::tcp::acceptor& acceptor, const asio::ip::tcp::endpoint& endpoint,
              const std::string& addressFlag, const std::string& portFlag);

}  // namespace orderd

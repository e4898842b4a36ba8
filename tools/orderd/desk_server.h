// The order desk's HTTP side: accepts connections on the desk's port, over TLS when the order
// port speaks it, and hands each request to the site, on the same io_context as the order port.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "asio_net.h"
#include "connection_counts.h"
#include "desk_site.h"
#include "server_limits.h"

namespace orderd {

class DeskServer {
public:
    // Listens on `endpoint`; raises std::runtime_error naming --desk-listen and --desk-port when it
    // cannot. `limits`: the connections in all and per address, and the idle limit.
    DeskServer(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, DeskSite& site, const ServerLimits& limits,
               std::ostream& log, std::shared_ptr<asio::ssl::context> tls);

    uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    // "http://127.0.0.1:8080/", https with TLS.
    std::string Address() const;
    void Close();

private:
    void Accept();

    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer acceptPause_;
    DeskSite& site_;
    ServerLimits limits_;
    std::ostream& log_;
    std::shared_ptr<asio::ssl::context> tls_;
    std::shared_ptr<ConnectionCounts> counts_;
};

}  // namespace orderd

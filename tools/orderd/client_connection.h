// One client's connection to orderd: net tokens in, the desk's replies out in order, within the
// server's deadlines, and no more read while replies wait to be written.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "asio_net.h"
#include "connection_counts.h"
#include "order_desk.h"
#include "server_limits.h"
#include "signature_checks.h"

namespace orderd {

// What every connection shares; it outlives the connections' handlers.
struct ConnectionContext {
    OrderDesk& desk;
    SignatureChecks& checks;
    std::string password;
    ServerLimits limits;
    std::ostream& log;
    // Set when the port speaks TLS: every connection starts with its handshake.
    std::shared_ptr<asio::ssl::context> tls;
};

// Starts serving an accepted, admitted connection; it lives as long as its handlers do.
void StartConnection(asio::ip::tcp::socket socket, const std::string& peer, std::unique_ptr<Admission> admission,
                     const ConnectionContext& context);

}  // namespace orderd

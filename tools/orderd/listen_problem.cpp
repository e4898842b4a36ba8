// Listening on a port, and telling why it failed.
#include "listen_problem.h"

#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace orderd {

// Opens a listening socket step by step and, when a step fails, turns the system's error into
// advice. ListenOn stops at the first failure and passes its code to ListenProblem, which picks a
// hint by that code and names the flag to change. The caller sees either a listening acceptor or
// one exception with the whole text.
std::string ListenProblem(const asio::ip::tcp::endpoint& endpoint, const boost::system::error_code& ec,
                          const std::string& addressFlag, const std::string& portFlag) {
    std::ostringstream where;
    where << endpoint;  // 127.0.0.1:4444, [::1]:4444
    std::string text = "cannot listen on " + where.str() + ": " + ec.message();
    // An error number has meaning only within its category, so both are compared; the same number
    // from another category gets the general advice at the end.
    const auto is = [&](int code) { return ec == boost::system::error_code(code, boost::system::system_category()); };
    if (is(EADDRINUSE))
        return text + "; another program (another orderd?) listens there: stop it, or give " + portFlag + " another port";
    if (is(EACCES))
        return text + "; ports below 1024 need privileges this user lacks: give " + portFlag + " 1024 or above";
    if (is(EADDRNOTAVAIL))
        return text + "; this machine has no such address: give " + addressFlag + " one of its addresses (0.0.0.0 for all)";
    return text + "; check " + addressFlag + " and " + portFlag;
}

void ListenOn(asio::ip::tcp::acceptor& acceptor, const asio::ip::tcp::endpoint& endpoint,
              const std::string& addressFlag, const std::string& portFlag) {
    // As the acceptor's own constructor does it, each step's failure kept to be told.
    boost::system::error_code ec;
    // The acceptor must not be open yet, or this step fails.
    acceptor.open(endpoint.protocol(), ec);
    // Has to come before bind to take effect: it lets a restarted server take the port while old
    // connections still linger in TIME_WAIT.
    if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    // Skipped after a failed bind, since a further call would overwrite ec: EADDRINUSE from bind
    // thus reaches ListenProblem unchanged.
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error(ListenProblem(endpoint, ec, addressFlag, portFlag));
}

}  // namespace orderd

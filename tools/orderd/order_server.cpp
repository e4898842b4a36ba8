// Taking orderd's connections: each within the limits on connections in all and per address;
// accepting again after a growing pause when it fails.
#include "order_server.h"

#include <algorithm>

#include "listen_problem.h"

namespace orderd {

namespace {

using asio::ip::tcp;

constexpr std::chrono::milliseconds kFirstAcceptPause{10};
constexpr std::chrono::milliseconds kLongestAcceptPause{1000};

}  // namespace

OrderServer::OrderServer(asio::io_context& io, const tcp::endpoint& endpoint, OrderDesk& desk, std::string password,
                         const ServerLimits& limits, std::ostream& log, std::shared_ptr<asio::ssl::context> tls)
    : acceptor_(io), acceptPause_(io), checks_(io, desk),
      context_{desk, checks_, std::move(password), limits, log, std::move(tls)},
      counts_(std::make_shared<ConnectionCounts>(limits.maxConnections, limits.maxPerAddress)) {
    Listen(endpoint);
    Accept();
}

void OrderServer::Listen(const tcp::endpoint& endpoint) { ListenOn(acceptor_, endpoint, "--listen", "--port"); }

void OrderServer::Close() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    acceptPause_.cancel();
}

void OrderServer::Accept() {
    acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            AcceptLater(ec);
            return;
        }
        if (failedAccepts_ > 0)
            context_.log << "orderd accepts connections again after " << failedAccepts_ << " failed tries" << std::endl;
        failedAccepts_ = 0;
        pause_ = std::chrono::milliseconds{0};
        Admit(std::move(socket));
        Accept();
    });
}

void OrderServer::AcceptLater(const boost::system::error_code& failure) {
    // Out of descriptors, every try fails until one is free, with or without a client waiting:
    // the first failure of a series is logged, and the end of it.
    if (failedAccepts_++ == 0)
        context_.log << "orderd could not accept a connection: " << failure.message()
                     << "; trying again after pauses growing to " << kLongestAcceptPause.count() << " ms" << std::endl;
    pause_ = pause_.count() == 0 ? kFirstAcceptPause : std::min(pause_ * 2, kLongestAcceptPause);
    acceptPause_.expires_after(pause_);
    acceptPause_.async_wait([this](const boost::system::error_code& ec) {
        if (!ec && acceptor_.is_open()) Accept();
    });
}

void OrderServer::Admit(tcp::socket socket) {
    boost::system::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    const std::string peer = ec ? "?" : remote.address().to_string();
    if (const std::string refused = counts_->Admit(peer); !refused.empty()) {
        context_.log << peer << ": " << refused << std::endl;
        socket.close(ec);
        return;
    }
    StartConnection(std::move(socket), peer, std::make_unique<Admission>(counts_, peer), context_);
}

}  // namespace orderd

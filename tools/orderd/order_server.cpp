// Connections of orderd: read bytes into a token receiver, answer every complete token through
// the desk, write the replies in order, and close idle or broken connections.
#include "order_server.h"

#include <array>
#include <chrono>
#include <deque>
#include <memory>

namespace orderd {

namespace {

using asio::ip::tcp;

// A client that says nothing for this long is dropped; polling clients ask every 2 seconds.
constexpr std::chrono::seconds kIdleLimit{120};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, OrderDesk& desk, const std::string& password, std::ostream& log)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), desk_(desk),
          receiver_(OrderDesk::kAccepted, password), log_(log) {
        asio::error_code ec;
        const auto remote = socket_.remote_endpoint(ec);
        peer_ = ec ? "?" : remote.address().to_string();
    }

    void Start() {
        Log("connected");
        Read();
    }

private:
    void Log(const std::string& line) { log_ << peer_ << ": " << line << std::endl; }

    void Read() {
        WatchIdle();
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(buffer_), [this, self](const asio::error_code& ec, size_t n) {
            if (ec) {
                if (ec != asio::error::operation_aborted) Close(ec == asio::error::eof ? "disconnected" : ec.message());
                return;
            }
            if (Consume(n)) Read();
        });
    }

    // False when the connection ends.
    bool Consume(size_t n) {
        try {
            size_t used = 0;
            while (used < n) {
                used += receiver_.Feed(std::span<const uint8_t>(buffer_.data() + used, n - used));
                if (!receiver_.Complete()) continue;
                DeskReply reply = desk_.Handle(receiver_.Take(), peer_);
                Log(reply.summary);
                Queue(std::move(reply));
                if (closing_) return false;
            }
            return true;
        } catch (const std::exception& e) {
            // A refused token ends the exchange; what was stored stays stored.
            Close(std::string("refused: ") + e.what());
            return false;
        }
    }

    void Queue(DeskReply reply) {
        closing_ = reply.closeAfter;
        const bool idle = writes_.empty();
        writes_.push_back(std::move(reply));
        if (idle) Write();
    }

    void Write() {
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(writes_.front().bytes), [this, self](const asio::error_code& ec, size_t) {
            if (ec) {
                if (ec != asio::error::operation_aborted) Close(ec.message());
                return;
            }
            const bool close = writes_.front().closeAfter;
            writes_.pop_front();
            if (close) {
                Close("connection closed after the cut reply");
                return;
            }
            if (!writes_.empty()) Write();
        });
    }

    void WatchIdle() {
        timer_.expires_after(kIdleLimit);
        auto self = shared_from_this();
        timer_.async_wait([this, self](const asio::error_code& ec) {
            if (!ec) Close("idle, closed");
        });
    }

    void Close(const std::string& why) {
        if (!socket_.is_open()) return;
        Log(why);
        asio::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        timer_.cancel();
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    OrderDesk& desk_;
    kdw::NetTokenReceiver receiver_;
    std::ostream& log_;
    std::string peer_;
    std::array<uint8_t, 4096> buffer_{};
    std::deque<DeskReply> writes_;
    bool closing_ = false;
};

}  // namespace

OrderServer::OrderServer(asio::io_context& io, const tcp::endpoint& endpoint, OrderDesk& desk, std::string password,
                         std::ostream& log)
    : acceptor_(io, endpoint), desk_(desk), password_(std::move(password)), log_(log) {
    Accept();
}

void OrderServer::Close() {
    asio::error_code ignored;
    acceptor_.close(ignored);
}

void OrderServer::Accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) return;
        if (!ec) std::make_shared<Connection>(std::move(socket), desk_, password_, log_)->Start();
        Accept();
    });
}

}  // namespace orderd

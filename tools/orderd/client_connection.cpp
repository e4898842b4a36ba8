// A connection of orderd: reads bytes into a token receiver, answers every complete token
// through the desk, writes the replies in order, and closes a connection that misses a deadline,
// idles too long or breaks. Over TLS the handshake comes first, within the header deadline.
#include "client_connection.h"

#include <array>
#include <chrono>
#include <deque>
#include <span>
#include <type_traits>

namespace orderd {

namespace {

using asio::ip::tcp;

using TlsStream = asio::ssl::stream<tcp::socket>;

// Stream is the plain socket or the TLS stream over it.
template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    Connection(Stream stream, std::string peer, std::unique_ptr<Admission> admission, const ConnectionContext& context)
        : socket_(std::move(stream)), timer_(socket_.get_executor()), context_(context),
          receiver_(OrderDesk::kAccepted, context.password), peer_(std::move(peer)),
          admission_(std::move(admission)) {}

    void Start() {
        Log("connected");
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // A client that never finishes its handshake is closed like one that never sends a header.
            Expect(Wait::Handshake);
            auto self = this->shared_from_this();
            socket_.async_handshake(asio::ssl::stream_base::server, [this, self](const boost::system::error_code& ec) {
                if (ec) {
                    if (ec != asio::error::operation_aborted) Close("TLS handshake failed: " + ec.message() + ", closed");
                    return;
                }
                Log("TLS handshake done: " + std::string(SSL_get_version(socket_.native_handle())));
                Expect(Wait::Header);
                Read();
            });
        } else {
            Expect(Wait::Header);  // the first token's header counts from the connect
            Read();
        }
    }

private:
    // What the connection waits for from the client, each with its own time limit.
    enum class Wait { Handshake, Header, Body, NextToken };

    auto& Socket() { return socket_.lowest_layer(); }

    void Log(const std::string& line) { context_.log << peer_ << ": " << line << std::endl; }

    void Read() {
        reading_ = true;
        auto self = this->shared_from_this();
        socket_.async_read_some(asio::buffer(buffer_), [this, self](const boost::system::error_code& ec, size_t n) {
            reading_ = false;
            if (ec) {
                if (ec != asio::error::operation_aborted) Close(ec == asio::error::eof ? "disconnected" : ec.message());
                return;
            }
            unread_ = std::span<const uint8_t>(buffer_.data(), n);
            AnswerUnread();
        });
    }

    // Answers the complete tokens among the bytes read, in order, then reads on when it may.
    void AnswerUnread() {
        try {
            while (!unread_.empty()) {
                unread_ = unread_.subspan(receiver_.Feed(unread_));
                if (!receiver_.Complete()) continue;
                kdw::TNetToken token = receiver_.Take();
                Expect(Wait::NextToken);
                if (auto check = context_.desk.SignatureCheckFor(token)) {
                    AnswerAfter(*check, std::move(token));
                    return;
                }
                if (!Answer(token)) return;
            }
        } catch (const std::exception& e) {
            // A refused token ends the exchange; what was stored stays stored.
            Close(std::string("refused: ") + e.what());
            return;
        }
        // A token under way gets its deadline from its first byte and again from its header.
        const Wait now = receiver_.HeaderReceived() ? Wait::Body : receiver_.InToken() ? Wait::Header : Wait::NextToken;
        if (now != waitingFor_) Expect(now);
        ReadOn();
    }

    // The request waits for the update's signature to be checked on the worker; the tokens
    // after it wait too, so the replies keep their order.
    void AnswerAfter(const UpdateSignatureCache::Check& check, kdw::TNetToken token) {
        checking_ = true;
        auto self = this->shared_from_this();
        context_.checks.Run(check, [this, self, token = std::move(token)] {
            checking_ = false;
            if (!Socket().is_open()) return;
            if (Answer(token)) AnswerUnread();
        });
    }

    // False when the connection ends.
    bool Answer(const kdw::TNetToken& token) {
        try {
            DeskReply reply = context_.desk.Handle(token, peer_);
            Log(reply.summary);
            const bool closeAfter = reply.closeAfter;
            Queue(std::move(reply));
            return !closeAfter;
        } catch (const std::exception& e) {
            Close(std::string("refused: ") + e.what());
            return false;
        }
    }

    void Queue(DeskReply reply) {
        const bool idle = writes_.empty();
        writes_.push_back(std::move(reply));
        if (idle) Write();
    }

    void Write() {
        auto self = this->shared_from_this();
        asio::async_write(socket_, asio::buffer(writes_.front().bytes), [this, self](const boost::system::error_code& ec, size_t) {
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
            else ReadOn();
        });
    }

    // No new read while replies wait to be written or a check runs: a client that does not
    // take its replies is no longer read from, so it cannot make the server hold more than the
    // replies to one read's worth of tokens; its deadline or the idle limit then ends it.
    void ReadOn() {
        if (reading_ || checking_ || !writes_.empty() || !unread_.empty() || !Socket().is_open()) return;
        // Between tokens the client's turn starts once it has all its replies.
        if (waitingFor_ == Wait::NextToken) Expect(Wait::NextToken);
        Read();
    }

    // Sets the one timer to the limit of what the connection now waits for; bytes of a token
    // under way do not move it.
    void Expect(Wait what) {
        waitingFor_ = what;
        const ServerLimits& limits = context_.limits;
        timer_.expires_after(what == Wait::Header || what == Wait::Handshake ? limits.headerDeadline
                             : what == Wait::Body ? limits.bodyDeadline
                                                  : limits.idleLimit);
        auto self = this->shared_from_this();
        timer_.async_wait([this, self, what](const boost::system::error_code& ec) {
            // A wait that had already expired when the timer was set again is not this one.
            if (ec || timer_.expiry() > asio::steady_timer::clock_type::now()) return;
            if (what == Wait::Handshake) Close("no TLS handshake within the header deadline, closed");
            else if (what == Wait::Header) Close("no complete header within the header deadline, closed");
            else if (what == Wait::Body) Close("no complete token within the body deadline, closed");
            else Close("idle, closed");
        });
    }

    void Close(const std::string& why) {
        if (!Socket().is_open()) return;
        Log(why);
        boost::system::error_code ignored;
        Socket().shutdown(tcp::socket::shutdown_both, ignored);
        Socket().close(ignored);
        timer_.cancel();
        admission_.reset();
    }

    Stream socket_;
    asio::steady_timer timer_;
    const ConnectionContext& context_;
    kdw::NetTokenReceiver receiver_;
    std::string peer_;
    std::unique_ptr<Admission> admission_;
    std::array<uint8_t, 4096> buffer_{};
    std::span<const uint8_t> unread_;  // read but not yet fed to the receiver
    std::deque<DeskReply> writes_;
    Wait waitingFor_ = Wait::Header;
    bool reading_ = false;
    bool checking_ = false;
};

}  // namespace

void StartConnection(tcp::socket socket, const std::string& peer, std::unique_ptr<Admission> admission,
                     const ConnectionContext& context) {
    if (context.tls)
        std::make_shared<Connection<TlsStream>>(TlsStream(std::move(socket), *context.tls), peer, std::move(admission),
                                                context)
            ->Start();
    else
        std::make_shared<Connection<tcp::socket>>(std::move(socket), peer, std::move(admission), context)->Start();
}

}  // namespace orderd

// The order desk's connections over Boost.Beast: requests read within limits of size and time,
// answered in turn, kept open between requests up to the idle limit.
#include "desk_server.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <optional>
#include <sstream>
#include <type_traits>

#include "listen_problem.h"

namespace orderd {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// A request's header and body may be no larger: the desk's forms are small.
constexpr uint32_t kHeaderLimit = 16 * 1024;
constexpr uint64_t kBodyLimit = 64 * 1024;
// From a request's first byte, or the handshake's, to its last.
constexpr std::chrono::seconds kRequestDeadline{30};

// One accepted connection, over plain TCP or TLS. Start leads to Read, Answer and Write, and Write
// back to Read until Close. Just one operation is pending at a time, and its handler holds a
// shared_ptr to the connection; when no handler is left, the object goes away by itself.
template <class Stream>
class DeskConnection : public std::enable_shared_from_this<DeskConnection<Stream>> {
public:
    // `site`, `limits` and `log` are kept by reference and must outlive the connection.
    DeskConnection(Stream stream, std::string peer, std::unique_ptr<Admission> admission, DeskSite& site,
                   const ServerLimits& limits, std::ostream& log)
        : stream_(std::move(stream)), peer_(std::move(peer)), admission_(std::move(admission)), site_(site),
          limits_(limits), log_(log) {}

    // Call it once, on an object a shared_ptr already owns: shared_from_this would throw in the
    // constructor.
    void Start() {
        // Decided at compile time, because a plain tcp_stream has no async_handshake and the call
        // would not compile for it.
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The timer belongs to the tcp_stream underneath; the TLS layer has none of its own.
            beast::get_lowest_layer(stream_).expires_after(kRequestDeadline);
            stream_.async_handshake(asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](const boost::system::error_code& ec) {
                                        if (ec) return self->Close();
                                        self->Read(true);
                                    });
        } else {
            Read(true);
        }
    }

private:
    void Read(bool first) {
        // A Beast parser takes a single message, so each request gets a new one. `buffer_` is kept
        // instead, since it may already hold the first bytes of the next request.
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(kBodyLimit);
        // Between requests the idle limit; a request under way its deadline, set by the first read.
        beast::get_lowest_layer(stream_).expires_after(first ? kRequestDeadline : limits_.idleLimit);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const boost::system::error_code& ec, size_t) {
                             self->Answer(ec);
                         });
    }

    void Answer(const boost::system::error_code& ec) {
        // Tested before the general error so that the client learns the reason. The connection is
        // not kept open afterwards, because the rest of the request is still unread and would be
        // taken for the next one.
        if (ec == http::error::body_limit || ec == http::error::header_limit) {
            DeskResponse tooLarge;
            tooLarge.status = 413;
            tooLarge.contentType = "text/plain; charset=utf-8";
            tooLarge.body = "The request is larger than the order desk takes.\n";
            return Write(tooLarge, false);
        }
        // Covers the ordinary end too: a client that closes between requests, or a timeout.
        if (ec) return Close();
        const http::request<http::string_body>& request = parser_->get();
        DeskRequest r;
        r.method = std::string(request.method_string());
        r.target = std::string(request.target());
        r.cookie = std::string(request[http::field::cookie]);
        r.contentType = std::string(request[http::field::content_type]);
        r.body = request.body();
        // The address found when the connection was accepted; the site counts wrong passwords by
        // it.
        r.peer = peer_;
        // The site returns its complete answer before the writing starts, and the next read starts
        // after the writing, so answers leave in the order of the requests.
        Write(site_.Handle(r), request.keep_alive());
    }

    void Write(const DeskResponse& answer, bool keepAlive) {
        // async_write reads from the message until it is done, so the message is shared with the
        // handler rather than left on the stack.
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(11);
        response->result(static_cast<http::status>(answer.status));
        response->set(http::field::server, "orderd");
        response->set(http::field::content_type, answer.contentType);
        // insert, not set: a log-in answers with two Set-Cookie fields, and set would leave only
        // the last.
        for (const auto& [name, value] : answer.headers) response->insert(name, value);
        response->body() = answer.body;
        response->keep_alive(keepAlive);
        // Works out Content-Length from the body, so it must come after the body is assigned.
        response->prepare_payload();
        beast::get_lowest_layer(stream_).expires_after(kRequestDeadline);
        http::async_write(stream_, *response,
                          [self = this->shared_from_this(), response, keepAlive](const boost::system::error_code& ec, size_t) {
                              if (ec || !keepAlive) return self->Close();
                              self->Read(false);
                          });
    }

    // Errors are ignored since the other end may be gone already. The admission is given up here
    // at once, not when the last handler lets go of the object.
    void Close() {
        boost::system::error_code ignored;
        auto& socket = beast::get_lowest_layer(stream_).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        admission_.reset();
    }

    Stream stream_;
    std::string peer_;
    std::unique_ptr<Admission> admission_;
    DeskSite& site_;
    const ServerLimits& limits_;
    std::ostream& log_;
    beast::flat_buffer buffer_;
    // Empty until the first Read; replaced for every request.
    std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

// Without `tls` the desk speaks plain HTTP. The first accept is only started here; connections are
// taken once `io` runs.
DeskServer::DeskServer(asio::io_context& io, const tcp::endpoint& endpoint, DeskSite& site, const ServerLimits& limits,
                       std::ostream& log, std::shared_ptr<asio::ssl::context> tls)
    : acceptor_(io), acceptPause_(io), site_(site), limits_(limits), log_(log), tls_(std::move(tls)),
      counts_(std::make_shared<ConnectionCounts>(limits.maxConnections, limits.maxPerAddress)) {
    ListenOn(acceptor_, endpoint, "--desk-listen", "--desk-port");
    Accept();
}

std::string DeskServer::Address() const {
    const tcp::endpoint local = acceptor_.local_endpoint();
    const std::string host = local.address().is_v6() ? "[" + local.address().to_string() + "]" : local.address().to_string();
    return (tls_ ? "https://" : "http://") + host + ":" + std::to_string(local.port()) + "/";
}

// Ends the accepting only: a pending accept finishes with operation_aborted and a pause is
// cancelled, while open connections carry on.
void DeskServer::Close() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    acceptPause_.cancel();
}

void DeskServer::Accept() {
    acceptor_.async_accept([this](const boost::system::error_code& ec, tcp::socket socket) {
        // The acceptor was closed, so no further accept is started.
        if (ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors, say: try again after a pause rather than at once.
            acceptPause_.expires_after(std::chrono::milliseconds(200));
            // Close may come when the timer has already run out and its handler is waiting its
            // turn; `waited` is then no error, and is_open is what stops the accepting.
            acceptPause_.async_wait([this](const boost::system::error_code& waited) {
                if (!waited && acceptor_.is_open()) Accept();
            });
            return;
        }
        {
            boost::system::error_code failed;
            // The client may have gone already, hence the form that does not throw. Such
            // connections are all counted under the one name "?".
            const tcp::endpoint remote = socket.remote_endpoint(failed);
            const std::string peer = failed ? "?" : remote.address().to_string();
            if (const std::string refused = counts_->Admit(peer); !refused.empty()) {
                log_ << "order desk: " << peer << ": " << refused << std::endl;
                socket.close(failed);
            } else {
                // Goes with the connection, whose Close gives it up.
                auto admission = std::make_unique<Admission>(counts_, peer);
                if (tls_)
                    std::make_shared<DeskConnection<TlsStream>>(TlsStream(beast::tcp_stream(std::move(socket)), *tls_),
                                                                peer, std::move(admission), site_, limits_, log_)
                        ->Start();
                else
                    std::make_shared<DeskConnection<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), peer,
                                                                        std::move(admission), site_, limits_, log_)
                        ->Start();
            }
        }
        Accept();
    });
}

}  // namespace orderd

// A browser's part for the order desk's tests: HTTP or HTTPS requests to 127.0.0.1 over
// Boost.Beast, the cookies the desk sets kept and sent back, forms posted with the token their
// page carried.
#pragma once

#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kdw::desk_testing {

namespace http = boost::beast::http;

struct HttpReply {
    int status = 0;
    std::string body;
    std::multimap<std::string, std::string> headers;  // names in lower case

    std::string Header(const std::string& name) const {
        const auto h = headers.find(name);
        return h == headers.end() ? std::string() : h->second;
    }
    // Every Set-Cookie of cookie `name`, whole.
    std::string SetCookie(const std::string& name) const {
        for (auto [h, end] = headers.equal_range("set-cookie"); h != end; ++h)
            if (h->second.starts_with(name + "=")) return h->second;
        return {};
    }
};

// "a=1&b=x" with each value percent-escaped.
inline std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string body;
    for (const auto& [name, value] : fields) {
        body += (body.empty() ? "" : "&") + name + "=";
        for (const char c : value) {
            const auto b = static_cast<unsigned char>(c);
            if (std::isalnum(b) || c == '-' || c == '.' || c == '_') body += c;
            else body += std::string("%") + kDigits[b >> 4] + kDigits[b & 0x0F];
        }
    }
    return body;
}

// The value of the first hidden csrf field of a page.
inline std::string CsrfOf(const std::string& page) {
    const std::string field = "name=\"csrf\" value=\"";
    const size_t at = page.find(field), end = at == std::string::npos ? at : page.find('"', at + field.size());
    if (end == std::string::npos) throw std::runtime_error("the page has no csrf field");
    return page.substr(at + field.size(), end - at - field.size());
}

class DeskClient {
public:
    // With `tls` the desk is spoken to over TLS, its certificate checked against that context's.
    explicit DeskClient(uint16_t port, std::shared_ptr<boost::asio::ssl::context> tls = nullptr)
        : port_(port), tls_(std::move(tls)) {}

    HttpReply Get(const std::string& target) { return Send(http::verb::get, target, {}); }
    HttpReply Post(const std::string& target, const std::vector<std::pair<std::string, std::string>>& fields) {
        return Send(http::verb::post, target, FormBody(fields));
    }

    // Logs in through the log-in page's form.
    HttpReply LogIn(const std::string& user, const std::string& password) {
        const std::string csrf = CsrfOf(Get("/login").body);
        return Post("/login", {{"csrf", csrf}, {"user", user}, {"password", password}});
    }

    std::map<std::string, std::string>& Cookies() { return cookies_; }

    HttpReply Send(http::verb verb, const std::string& target, const std::string& body) {
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), port_});
        timeval limit{10, 0};  // a desk that never answers fails the test instead of hanging it
        ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        http::request<http::string_body> request{verb, target, 11};
        request.set(http::field::host, "127.0.0.1:" + std::to_string(port_));
        std::string cookie;
        for (const auto& [name, value] : cookies_) cookie += (cookie.empty() ? "" : "; ") + name + "=" + value;
        if (!cookie.empty()) request.set(http::field::cookie, cookie);
        if (verb == http::verb::post) request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body() = body;
        request.prepare_payload();
        http::response_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        if (tls_) {
            boost::asio::ssl::stream<boost::asio::ip::tcp::socket&> stream(socket, *tls_);
            stream.handshake(boost::asio::ssl::stream_base::client);
            Exchange(stream, request, parser);
        } else {
            Exchange(socket, request, parser);
        }
        const auto& response = parser.get();
        HttpReply reply;
        reply.status = static_cast<int>(response.result_int());
        reply.body = response.body();
        for (const auto& field : response) {
            std::string name(field.name_string());
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            reply.headers.emplace(name, std::string(field.value()));
        }
        for (auto [h, end] = reply.headers.equal_range("set-cookie"); h != end; ++h) Keep(h->second);
        return reply;
    }

private:
    template <class Stream>
    static void Exchange(Stream& stream, http::request<http::string_body>& request,
                         http::response_parser<http::string_body>& parser) {
        http::write(stream, request);
        boost::beast::flat_buffer buffer;
        http::read(stream, buffer, parser);
    }

    void Keep(const std::string& setCookie) {
        const size_t eq = setCookie.find('='), semi = setCookie.find(';');
        const std::string name = setCookie.substr(0, eq), value = setCookie.substr(eq + 1, semi - eq - 1);
        if (setCookie.find("Max-Age=0") != std::string::npos || value.empty()) cookies_.erase(name);
        else cookies_[name] = value;
    }

    uint16_t port_;
    std::shared_ptr<boost::asio::ssl::context> tls_;
    std::map<std::string, std::string> cookies_;
};

}  // namespace kdw::desk_testing

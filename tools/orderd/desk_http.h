// What the order desk's pages take and give, without sockets: one HTTP request in, one response out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orderd {

struct DeskRequest {
    std::string method;  // GET, POST, ...
    std::string target;  // path and query, as sent
    std::string cookie;  // the Cookie header
    std::string contentType;
    std::string body;
    std::string peer;  // the client's address
};

struct DeskResponse {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the type and the security headers
};

inline DeskResponse SeeOther(const std::string& location) {
    DeskResponse r;
    r.status = 303;
    r.headers.emplace_back("Location", location);
    return r;
}

}  // namespace orderd

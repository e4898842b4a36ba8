// The blocking client connection of the load client and the one-order sender.
#include "token_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace orderd_load {

TokenConnection::TokenConnection(uint16_t port, std::string password, int replySeconds)
    : password_(std::move(password)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    timeval limit{replySeconds, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const std::string why = std::strerror(errno);
        Close();
        throw std::runtime_error("connect: " + why);
    }
}

TokenConnection::~TokenConnection() { Close(); }

void TokenConnection::Send(const std::vector<uint8_t>& bytes, size_t count) {
    size_t sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error(std::string("send: ") + std::strerror(errno));
        sent += static_cast<size_t>(n);
    }
}

kdw::TNetToken TokenConnection::Receive() {
    kdw::NetTokenReceiver receiver(kdw::kOrderReplyTypes, password_);
    uint8_t chunk[512];
    while (!receiver.Complete()) {
        const ssize_t n = ::recv(fd_, chunk, std::min(sizeof chunk, receiver.Wanted()), 0);
        if (n == 0) throw std::runtime_error("the server closed the connection before a whole reply");
        if (n < 0)
            throw std::runtime_error(errno == EAGAIN || errno == EWOULDBLOCK ? "no reply within the time limit"
                                                                             : std::string("recv: ") + std::strerror(errno));
        receiver.Feed(std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
    }
    return receiver.Take();
}

void TokenConnection::Reset() {
    linger hard{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    Close();
}

void TokenConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace orderd_load

// The load client's side of an order exchange over a blocking socket of 127.0.0.1.
#include "order_exchange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "protocol/net_token.h"

namespace orderd_load {

namespace {

using namespace kdw;

// A server that stops answering fails the order instead of hanging the run.
constexpr int kReplyLimitSeconds = 30;
// Waiting notices a client takes before it gives up, as the DLL does after 22.
constexpr int kMaxWaits = 22;

class Connection {
public:
    explicit Connection(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
        timeval limit{kReplyLimitSeconds, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            throw std::runtime_error(std::string("connect: ") + std::strerror(errno));
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Send(const std::vector<uint8_t>& bytes, size_t count) {
        size_t sent = 0;
        while (sent < count) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error(std::string("send: ") + std::strerror(errno));
            sent += static_cast<size_t>(n);
        }
    }

    TNetToken Receive() {
        NetTokenReceiver receiver(kOrderReplyTypes, kPassword);
        uint8_t chunk[512];
        while (!receiver.Complete()) {
            const ssize_t n = ::recv(fd_, chunk, std::min(sizeof chunk, receiver.Wanted()), 0);
            if (n == 0) throw std::runtime_error("the server closed the connection before a whole reply");
            if (n < 0)
                throw std::runtime_error(errno == EAGAIN || errno == EWOULDBLOCK ? "no reply within the time limit"
                                                                                 : std::string("recv: ") +
                                                                                       std::strerror(errno));
            receiver.Feed(std::span<const uint8_t>(chunk, static_cast<size_t>(n)));
        }
        return receiver.Take();
    }

    // Closes with a reset instead of an orderly end, as a dropped line or a killed process does.
    void Reset() {
        linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        Close();
    }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::vector<uint8_t> Token(uint8_t type, const std::vector<uint8_t>& payload) {
    return BuildNetToken(MakeNetTokenHeader(type, kProductCode), kPassword, payload);
}

std::vector<uint8_t> StatusToken(const TReceiptData& pending, int32_t product, uint8_t first) {
    TStatusRequest request;
    request.FirstRequest = first;
    request.Reference1 = pending.Reference1;
    request.Reference2 = pending.Reference2;
    request.ReferenceText = pending.ReferenceText;
    request.RequestTime = 46000.5;
    request.ProductNumber = product;
    request.NetStamp = pending.NetStamp;
    return Token(ntStatusRequest, request.Encode());
}

std::string Describe(const TNetToken& reply) {
    switch (reply.Header.Type) {
        case ntMessage: return "a message: " + TServerMessage::Decode(reply.Payload).Text;
        case ntErrorReport: return "an error report: " + TErrorReport::Decode(reply.Payload).Problem;
        case ntWait: return "a waiting notice";
        default: return "a token of type " + std::to_string(reply.Header.Type);
    }
}

// Reads replies and polls on `c` until a complete receipt; result.receipt follows each receipt.
void PollUntilComplete(Connection& c, TNetToken reply, int32_t product, ExchangeResult& result, int& waits) {
    for (;;) {
        if (reply.Header.Type == ntReceipt) {
            result.receipt = TReceiptData::Decode(reply.Payload);
            if (result.receipt.IsComplete()) {
                result.completed = true;
                return;
            }
        } else if (reply.Header.Type != ntWait || ++waits > kMaxWaits) {
            throw std::runtime_error("the server answered with " + Describe(reply));
        }
        const std::vector<uint8_t> status = StatusToken(result.receipt, product, 0);
        c.Send(status, status.size());
        reply = c.Receive();
    }
}

}  // namespace

ExchangeResult PlaceOrder(uint16_t port, uint16_t resumePort, int index, OrderKind kind,
                          std::array<int32_t, 2> netStamp) {
    ExchangeResult result;
    try {
        TOrderMessage order = LoadOrder(index, kind);
        order.NetStamp = netStamp;
        const std::vector<uint8_t> token = Token(ntOrder, order.Encode());
        Connection c(port);
        if (kind == OrderKind::CutOrder) {
            c.Send(token, CutPoint(index, token.size()));
            if (index % 2) c.Reset();
            return result;
        }
        c.Send(token, token.size());
        if (kind == OrderKind::Abandon) return result;
        TNetToken reply = c.Receive();
        int waits = 0;
        if (kind == OrderKind::CutPoll) {
            // The first poll breaks off mid-token; the client comes back as a resumed one does.
            if (reply.Header.Type != ntReceipt) throw std::runtime_error("the server answered with " + Describe(reply));
            result.receipt = TReceiptData::Decode(reply.Payload);
            const std::vector<uint8_t> status = StatusToken(result.receipt, order.ProductNumber, 0);
            c.Send(status, CutPoint(index, status.size()));
            if (index % 2) c.Reset();
            else c.Close();
            Connection resumed(resumePort);
            const std::vector<uint8_t> first = StatusToken(result.receipt, order.ProductNumber, 1);
            resumed.Send(first, first.size());
            PollUntilComplete(resumed, resumed.Receive(), order.ProductNumber, result, waits);
            return result;
        }
        PollUntilComplete(c, std::move(reply), order.ProductNumber, result, waits);
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    return result;
}

}  // namespace orderd_load

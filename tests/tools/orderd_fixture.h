// orderd's end-to-end test fixture: the real program started on a free port of 127.0.0.1, a
// client speaking net tokens over a plain socket, orders and status requests, runs of its
// commands, and the rows it stored.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "postgres_test_db.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "sample_order.h"
#include "scratch_dir.h"

namespace kdw::orderd_testing {

using kdwcfg::testing::ReadText;
using kdwcfg::testing::ScratchDir;

inline constexpr const char* kPassword = "tr4nsact!on";
inline constexpr const char* kCardNumber = test::kSampleCardNumber;
inline constexpr int32_t kProductCode = 7702;

// The port of "orderd listening on ADDRESS:PORT" once that line is complete.
inline std::optional<uint16_t> ListeningPort(const std::string& log) {
    const std::string says = "orderd listening on ";
    const size_t at = log.find(says);
    if (at == std::string::npos) return std::nullopt;
    const size_t colon = log.find(':', at + says.size()), end = log.find('\n', at);
    if (colon == std::string::npos || end == std::string::npos || colon > end) return std::nullopt;
    return static_cast<uint16_t>(std::stoi(log.substr(colon + 1, end - colon - 1)));
}

// Every line of a server's log starts with its time, UTC, ISO 8601 ("2026-12-17T22:51:03Z ").
inline ::testing::AssertionResult EveryLineStartsWithItsTime(const std::string& log) {
    const std::string form = "dddd-dd-ddTdd:dd:ddZ ";  // d: a digit
    const auto timed = [&](const std::string& line) {
        if (line.size() < form.size()) return false;
        for (size_t i = 0; i < form.size(); ++i)
            if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != form[i]) return false;
        return true;
    };
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (!timed(line)) return ::testing::AssertionFailure() << "a line without its time: " << line;
    if (!log.empty() && log.back() != '\n') return ::testing::AssertionFailure() << "a last line without its end";
    return ::testing::AssertionSuccess();
}

// orderd started on port 0; its output goes to a file, where the port is read from.
class OrderdProcess {
public:
    OrderdProcess(const ScratchDir& dir, std::vector<std::string> args) : log_(dir.File("orderd.log")) {
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            std::vector<char*> argv{const_cast<char*>(ORDERD_PATH)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(ORDERD_PATH, argv.data());
            ::_exit(127);
        }
        // Started when it says so; a process that ends first has failed.
        for (int i = 0; i < 1000 && port_ == 0; ++i) {
            if (const auto port = ListeningPort(ReadText(log_))) port_ = *port;
            else if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            } else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~OrderdProcess() { Stop(); }

    uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::string Log() const { return ReadText(log_); }
    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, &status_, 0);
            pid_ = 0;
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

private:
    std::string log_;
    pid_t pid_ = 0;
    int status_ = 0;
    uint16_t port_ = 0;
};

// One whole token from the socket, deciphered and checked.
inline TNetToken ReceiveToken(int fd, TNetTokenTypes accepted) {
    NetTokenReceiver receiver(accepted, kPassword);
    while (!receiver.Complete()) {
        uint8_t byte[64];
        const ssize_t n = ::recv(fd, byte, std::min(sizeof byte, receiver.Wanted()), 0);
        if (n <= 0) throw std::runtime_error("connection ended before a whole token");
        receiver.Feed(std::span<const uint8_t>(byte, static_cast<size_t>(n)));
    }
    return receiver.Take();
}

class Client {
public:
    explicit Client(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{10, 0};  // a server that never answers fails the test instead of hanging it
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("connect");
    }
    ~Client() { ::close(fd_); }

    void Send(uint8_t type, const std::vector<uint8_t>& payload) {
        const std::vector<uint8_t> token = BuildNetToken(MakeNetTokenHeader(type, kProductCode), kPassword, payload);
        // Sent in small pieces, as a busy socket would take them.
        for (size_t at = 0; at < token.size(); at += 100) {
            const size_t n = std::min<size_t>(100, token.size() - at);
            if (::send(fd_, token.data() + at, n, 0) != static_cast<ssize_t>(n)) throw std::runtime_error("send");
        }
    }

    void SendRaw(const std::vector<uint8_t>& bytes) {
        if (!bytes.empty() && ::send(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("send");
    }

    // One whole token as it came on the wire.
    std::vector<uint8_t> ReceiveRaw(const char* password) {
        NetTokenReceiver receiver(kOrderReplyTypes, password);
        std::vector<uint8_t> raw;
        while (!receiver.Complete()) {
            uint8_t byte[64];
            const ssize_t n = ::recv(fd_, byte, std::min(sizeof byte, receiver.Wanted()), 0);
            if (n <= 0) throw std::runtime_error("connection ended before a whole token");
            raw.insert(raw.end(), byte, byte + n);
            receiver.Feed(std::span<const uint8_t>(byte, static_cast<size_t>(n)));
        }
        return raw;
    }

    TNetToken Receive(TNetTokenTypes accepted = kOrderReplyTypes) { return ReceiveToken(fd_, accepted); }

    // Everything until the server closes.
    std::vector<uint8_t> ReceiveUntilClosed() {
        std::vector<uint8_t> all;
        uint8_t chunk[256];
        ssize_t n;
        while ((n = ::recv(fd_, chunk, sizeof chunk, 0)) > 0) all.insert(all.end(), chunk, chunk + n);
        return all;
    }

private:
    int fd_ = -1;
};

inline TOrderMessage Order(int32_t product) {
    TOrderMessage m;
    m.Customer = test::SampleCustomer();
    m.Payment = test::SampleCardPayment();
    m.ProductNumber = product;
    return m;
}

inline TStatusRequest StatusOf(const TReceiptData& r, int32_t product, uint8_t first = 0) {
    return {first, r.Reference1, r.Reference2, r.ReferenceText, 46000.5, product};
}

using Row = std::map<std::string, std::string>;

// The orders table (or what `sql` selects) read with SQL of its own, not through orderd's code:
// of a SQLite file or a PostgreSQL database.
inline std::vector<Row> Rows(const std::string& db, const std::string& sql = "SELECT * FROM orders ORDER BY id") {
    if (db.starts_with("postgresql://")) return postgres_testing::Select(db, sql);
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<Row> rows;
    auto collect = [](void* out, int n, char** values, char** names) {
        Row row;
        for (int i = 0; i < n; ++i) row[names[i]] = values[i] ? values[i] : "";
        static_cast<std::vector<Row>*>(out)->push_back(row);
        return 0;
    };
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), collect, &rows, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    return rows;
}

// One run of an orderd command: its exit code and what it wrote to stdout and stderr.
struct CommandRun {
    int code = -1;
    std::string output;
};

// With `input`, the command reads it on its standard input (from the file command.in).
inline CommandRun RunOrderd(const ScratchDir& dir, std::vector<std::string> args,
                            const std::optional<std::string>& input = std::nullopt) {
    const std::string out = dir.File("command.out");
    const std::string in = input ? dir.Write("command.in", *input) : std::string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (input) ::dup2(::open(in.c_str(), O_RDONLY), 0);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(ORDERD_PATH)};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(ORDERD_PATH, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out)};
}

// The reply to status requests for `pending` once it is no longer a waiting notice (a decision
// made by another process reaches the next request).
inline TNetToken AnswerAfterWaiting(uint16_t port, const TReceiptData& pending, int32_t product) {
    Client c(port);
    for (int i = 0; i < 200; ++i) {
        c.Send(ntStatusRequest, StatusOf(pending, product).Encode());
        TNetToken reply = c.Receive();
        if (reply.Header.Type != ntWait) return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the order stayed waiting");
}

inline OrderKey KeyOf(uint8_t seed) {
    OrderKey key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(seed + i);
    return key;
}

}  // namespace kdw::orderd_testing

// orderd against clients that would hold it down: more connections than it takes, tokens
// dribbled past their deadlines, requests sent without reading the replies, accepts failing for
// want of file descriptors, many version checks of a large signed update at once, clients that
// do not speak its TLS. Each is ended or waited for on its own while well-behaved clients are
// served.
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "orderd_fixture.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "sample_order.h"
#include "scratch_dir.h"
#include "update_signature_file.h"
#include "update_signing.h"

namespace kdw {
namespace {

using namespace orderd_testing;
using namespace std::chrono_literals;

constexpr int32_t kProduct = 4701;

std::vector<uint8_t> Token(uint8_t type, const std::vector<uint8_t>& payload) {
    return BuildNetToken(MakeNetTokenHeader(type, kProductCode), kPassword, payload);
}

std::vector<uint8_t> OrderToken() {
    TOrderMessage m;
    m.Customer = test::SampleCustomer();
    m.Payment = test::SampleCardPayment();
    m.ProductNumber = kProduct;
    return Token(ntOrder, m.Encode());
}

// A request for an order the server does not have: answered with a message, stored nowhere.
std::vector<uint8_t> StatusToken() {
    return Token(ntStatusRequest, TStatusRequest{0, 999999, 1, "NOSUCHREF", 46000.5, kProduct}.Encode());
}

std::vector<uint8_t> VersionToken() {
    TVersionRequest request;
    request.ProductNumber = kProduct;
    return Token(ntVersionRequest, request.Encode());
}

// Bytes no token starts with: the server refuses them and closes the connection.
const std::vector<uint8_t> kNoToken(18, 'X');

// A TCP connection to orderd from a loopback address of its choice, for clients that do not
// keep to the rules: it sends what it is told and notices when the server closes.
class RawClient {
public:
    explicit RawClient(uint16_t port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{10, 0};  // a server that never answers fails the test instead of hanging it
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) throw std::runtime_error("bind");
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) throw std::runtime_error("connect");
    }
    ~RawClient() { ::close(fd_); }
    int Fd() const { return fd_; }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // False when the server ended the connection (or took nothing for the socket's time limit).
    bool Send(std::span<const uint8_t> bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes = bytes.subspan(static_cast<size_t>(n));
        }
        return true;
    }

    TNetToken Receive(TNetTokenTypes accepted = kOrderReplyTypes) { return ReceiveToken(fd_, accepted); }

    // Whether the server closes the connection within `wait`; replies before that are skipped.
    bool ClosedWithin(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            uint8_t bytes[4096];
            if (::recv(fd_, bytes, sizeof bytes, 0) <= 0) return true;
        }
    }

private:
    int fd_ = -1;
};

std::vector<std::string> Args(const ScratchDir& dir, std::vector<std::string> flags) {
    std::vector<std::string> args{"--port", "0", "--db", dir.File("orders.db"), "--password-file",
                                  dir.Write("password.txt", kPassword)};
    args.insert(args.end(), flags.begin(), flags.end());
    return args;
}

// Whether orderd's log comes to hold `text` (it writes each line before it acts on it).
bool LogShows(const OrderdProcess& server, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
        if (server.Log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// A well-behaved client's order is answered with its receipt.
void ExpectServed(uint16_t port, const char* from = "127.0.0.1") {
    RawClient c(port, from);
    ASSERT_TRUE(c.Send(OrderToken())) << from;
    EXPECT_EQ(c.Receive().Header.Type, ntReceipt) << from;
}

TEST(OrderdLimits, AConnectionOverALimitIsClosedAtOnceWhileTheOthersAreServed) {
    const struct {
        const char* flag;
        bool otherAddressAdmitted;  // the fourth connection, from 127.0.0.2
        const char* logged;
    } cases[] = {
        {"--max-connections", false, "127.0.0.1: not admitted: already 3 connections (--max-connections)"},
        {"--max-per-address", true,
         "127.0.0.1: not admitted: already 3 connections from this address (--max-per-address)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flag);
        ScratchDir dir;
        OrderdProcess server(dir, Args(dir, {k.flag, "3"}));
        ASSERT_NE(server.Port(), 0) << server.Log();
        // Taken in the order they connect.
        RawClient first(server.Port()), second(server.Port()), third(server.Port());
        RawClient over(server.Port());
        EXPECT_TRUE(over.ClosedWithin(10s));
        EXPECT_TRUE(LogShows(server, k.logged)) << server.Log();
        if (k.otherAddressAdmitted) {
            ExpectServed(server.Port(), "127.0.0.2");
        } else {
            RawClient other(server.Port(), "127.0.0.2");
            EXPECT_TRUE(other.ClosedWithin(10s));
            EXPECT_TRUE(LogShows(server, "127.0.0.2: not admitted")) << server.Log();
        }

        // The admitted ones keep working.
        ASSERT_TRUE(first.Send(OrderToken()));
        EXPECT_EQ(first.Receive().Header.Type, ntReceipt);
        // A connection the server ended gives its place to the next one.
        second.Send(kNoToken);
        EXPECT_TRUE(second.ClosedWithin(10s));
        ExpectServed(server.Port());
        EXPECT_EQ(server.Stop(), 0) << server.Log();
    }
}

TEST(OrderdLimits, AClientThatMissesADeadlineIsClosedAndOthersAreServed) {
    const std::vector<uint8_t> status = StatusToken();
    const struct {
        const char* what;
        std::vector<std::string> flags;
        size_t sentAtOnce;     // bytes of the status request sent at once,
        size_t dribbled;       // then this many more, one at a time until the server closes,
        bool readsTheReply;    // and, for a whole request, its reply
        const char* logged;
    } cases[] = {
        {"header byte by byte", {"--header-deadline", "1"}, 0, 17, false,
         "no complete header within the header deadline, closed"},
        {"header, then the body byte by byte", {"--body-deadline", "1"}, 18, 20, false,
         "no complete token within the body deadline, closed"},
        {"nothing after connecting", {"--header-deadline", "1"}, 0, 0, false,
         "no complete header within the header deadline, closed"},
        {"nothing after a reply", {"--idle-limit", "1"}, status.size(), 0, true, "idle, closed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ScratchDir dir;
        OrderdProcess server(dir, Args(dir, k.flags));
        ASSERT_NE(server.Port(), 0) << server.Log();
        RawClient slow(server.Port());
        ASSERT_TRUE(slow.Send(std::span(status).first(k.sentAtOnce)));
        if (k.readsTheReply) {
            EXPECT_EQ(slow.Receive().Header.Type, ntMessage);
        }
        bool closed = false;
        for (size_t i = 0; i < k.dribbled && !closed; ++i)
            closed = !slow.Send(std::span(status).subspan(k.sentAtOnce + i, 1)) || slow.ClosedWithin(200ms);
        EXPECT_TRUE(closed || slow.ClosedWithin(10s));
        EXPECT_TRUE(LogShows(server, "127.0.0.1: " + std::string(k.logged))) << server.Log();
        ExpectServed(server.Port());
        EXPECT_EQ(server.Stop(), 0) << server.Log();
    }
}

// A client that sends requests and never reads the replies: once its replies fill the sockets'
// buffers the server stops reading from it, so that its sending comes to a halt instead of
// making the server keep every reply; the idle limit or a deadline then ends it.
TEST(OrderdLimits, AClientThatNeverReadsIsNoLongerReadFromAndThenClosed) {
    ScratchDir dir;
    OrderdProcess server(dir, Args(dir, {"--header-deadline", "1", "--body-deadline", "1", "--idle-limit", "1"}));
    ASSERT_NE(server.Port(), 0) << server.Log();
    constexpr size_t kBatch = 64, kMostRequests = 200000;  // some 42 MB; the sockets hold far less
    std::vector<uint8_t> batch;
    for (size_t i = 0; i < kBatch; ++i) {
        const std::vector<uint8_t> one = StatusToken();
        batch.insert(batch.end(), one.begin(), one.end());
    }
    size_t sent = 0;
    bool ended = false;  // by the server: a send that waited for room too long is no end
    std::thread flood([&] {
        RawClient c(server.Port());
        while (sent < kMostRequests) {
            if (!c.Send(batch)) {
                ended = errno == EPIPE || errno == ECONNRESET;
                break;
            }
            sent += kBatch;
        }
    });
    ExpectServed(server.Port());
    flood.join();
    EXPECT_TRUE(ended) << "the server took all " << sent << " requests";
    const std::string log = server.Log();
    EXPECT_TRUE(log.find("idle, closed") != std::string::npos || log.find("deadline, closed") != std::string::npos)
        << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    ExpectServed(server.Port());
    EXPECT_EQ(server.Stop(), 0);
}

std::vector<int> OpenDescriptors(pid_t pid) {
    std::vector<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        fds.push_back(std::stoi(entry.path().filename().string()));
    return fds;
}

// Out of file descriptors, accepting fails; the server says so and tries again after a pause,
// and the client that waited is served once descriptors are to be had again.
TEST(OrderdLimits, WhenAcceptingFailsItTriesAgainAndServesOnceADescriptorIsFree) {
    ScratchDir dir;
    OrderdProcess server(dir, Args(dir, {}));
    ASSERT_NE(server.Port(), 0) << server.Log();
    // Its first order opens the database's files.
    RawClient first(server.Port());
    ASSERT_TRUE(first.Send(OrderToken()));
    ASSERT_EQ(first.Receive().Header.Type, ntReceipt);
    // A limit at the lowest free descriptor leaves none free.
    std::vector<int> open = OpenDescriptors(server.Pid());
    std::sort(open.begin(), open.end());
    int lowestFree = 0;
    while (std::binary_search(open.begin(), open.end(), lowestFree)) ++lowestFree;
    rlimit limit{};
    ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);

    RawClient waiting(server.Port());
    ASSERT_TRUE(waiting.Send(OrderToken()));
    EXPECT_TRUE(LogShows(server, "orderd could not accept a connection: Too many open files; trying again after pauses"))
        << server.Log();
    // Descriptors to be had again (rather than one connection ended at the limit: the sanitizers'
    // checks want descriptors too): a pause ends and the waiting client is served.
    limit.rlim_cur = before;
    ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    EXPECT_EQ(waiting.Receive().Header.Type, ntReceipt);
    EXPECT_TRUE(LogShows(server, "orderd accepts connections again after ")) << server.Log();
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

UpdateSignatureBytes SignatureIn(const TNetToken& reply) {
    return TVersionReply::Decode(reply.Payload).UpdateSignature.value_or(UpdateSignatureBytes{});
}

// The update is checked off the server's one I/O thread: many version checks at once all wait
// for it and are answered, each with the result for the update as it is, also after it was
// replaced without its signature and when it was signed again; a connection's requests keep
// their order while one waits.
TEST(OrderdLimits, ManyVersionChecksOfALargeSignedUpdateAtOnceAreAllAnswered) {
    ScratchDir dir;
    const signing::UpdateKeyPair pair = signing::MakeUpdateKeyPair();
    const UpdatePublicKey key = signing::ReadUpdatePublicKey(pair.PublicKeyPem);
    const std::string update = dir.File("setup.exe");
    const auto build = [&](char fill) { dir.Write("setup.exe", std::string(std::size_t{16} << 20, fill)); };
    const auto statement = [&] { return UpdateStatement{"setup.exe", {1, 0, 1}, signing::DigestOfFile(update)}; };
    const auto sign = [&] {
        dir.Write("setup.exe.sig",
                  signing::SignatureFileText({statement(), signing::SignUpdateStatement(pair.PrivateKeyPem, statement())}));
    };
    build('1');
    sign();
    OrderdProcess server(dir, Args(dir, {"--version-reply", "newer", "--download-url", "ftp.vendor.example/setup.exe",
                                         "--update-file", update, "--update-public-key",
                                         dir.Write("vendor.pub", pair.PublicKeyPem),
                                         // room for a round's connections while the last round's end
                                         "--max-per-address", "64"}));
    ASSERT_NE(server.Port(), 0) << server.Log();

    const auto round = [&](bool offered) {
        constexpr int kClients = 12;
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<RawClient>(server.Port()));
        std::vector<uint8_t> mixed = VersionToken();
        for (const std::vector<uint8_t>& more : {StatusToken(), VersionToken()}) mixed.insert(mixed.end(), more.begin(), more.end());
        RawClient pipelined(server.Port());
        for (auto& c : clients) ASSERT_TRUE(c->Send(VersionToken()));
        ASSERT_TRUE(pipelined.Send(mixed));
        const auto expectAnswer = [&](const TNetToken& reply) {
            if (offered) {
                ASSERT_EQ(reply.Header.Type, ntVersionReply);
                EXPECT_TRUE(signing::UpdateStatementSigned(key, statement(), SignatureIn(reply)));
            } else {
                ASSERT_EQ(reply.Header.Type, ntErrorReport);
                const TErrorReport e = TErrorReport::Decode(reply.Payload);
                EXPECT_EQ(e.Problem, "The update cannot be offered at this time.");
                EXPECT_EQ(e.Detail, "Please try again later.");
            }
        };
        for (auto& c : clients) expectAnswer(c->Receive(kVersionReplyTypes));
        expectAnswer(pipelined.Receive(kVersionReplyTypes));
        EXPECT_EQ(pipelined.Receive(kVersionReplyTypes).Header.Type, ntMessage) << "the status request's reply, second";
        expectAnswer(pipelined.Receive(kVersionReplyTypes));
    };
    {
        SCOPED_TRACE("signed");
        round(true);
    }
    build('2');  // the same size, not signed again
    {
        SCOPED_TRACE("replaced");
        round(false);
    }
    sign();
    {
        SCOPED_TRACE("signed again");
        round(true);
    }
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// A throw-away P-256 certificate for 127.0.0.1 and its key, as a vendor makes them.
struct TlsFiles {
    std::string certificate, key;
};
TlsFiles MakeTlsFiles(const ScratchDir& dir) {
    TlsFiles files{dir.File("server.crt"), dir.File("server.key")};
    const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost "
                             "-days 2 -keyout " + files.key + " -out " + files.certificate + " 2>/dev/null";
    EXPECT_EQ(std::system(make.c_str()), 0);
    return files;
}

// An OpenSSL client over a RawClient's socket, speaking TLS versions from `lowest` to `highest`.
class TlsClient {
public:
    TlsClient(uint16_t port, int lowest, int highest) : raw_(port), context_(SSL_CTX_new(TLS_client_method())) {
        SSL_CTX_set_min_proto_version(context_, lowest);
        SSL_CTX_set_max_proto_version(context_, highest);
        SSL_CTX_set_cipher_list(context_, "DEFAULT:@SECLEVEL=0");  // lets the client offer an old version
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, raw_.Fd());
    }
    ~TlsClient() {
        SSL_free(ssl_);
        SSL_CTX_free(context_);
    }
    bool Handshake() { return SSL_connect(ssl_) == 1; }
    std::string Version() const { return SSL_get_version(ssl_); }
    bool Send(const std::vector<uint8_t>& bytes) {
        return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }
    TNetToken Receive() {
        NetTokenReceiver receiver(kOrderReplyTypes, kPassword);
        while (!receiver.Complete()) {
            uint8_t bytes[64];
            const int n = SSL_read(ssl_, bytes, static_cast<int>(std::min(sizeof bytes, receiver.Wanted())));
            if (n <= 0) throw std::runtime_error("the connection ended before a whole token");
            receiver.Feed(std::span<const uint8_t>(bytes, static_cast<size_t>(n)));
        }
        return receiver.Take();
    }

private:
    RawClient raw_;
    SSL_CTX* context_;
    SSL* ssl_ = nullptr;
};

// With its certificate and key orderd speaks TLS 1.2 or later on its port: an order over TLS is
// answered; an older TLS, plain tokens and a client that never starts its handshake are closed
// and logged, and the server goes on serving.
TEST(OrderdTls, OrdersGoOverTls12OrLaterAndEverythingElseIsClosed) {
    ScratchDir dir;
    const TlsFiles tls = MakeTlsFiles(dir);
    OrderdProcess server(dir, Args(dir, {"--tls-cert", tls.certificate, "--tls-key", tls.key, "--header-deadline", "1"}));
    ASSERT_NE(server.Port(), 0) << server.Log();
    EXPECT_NE(server.Log().find("orderd speaks TLS 1.2 or later on its port"), std::string::npos);

    for (const int highest : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        TlsClient client(server.Port(), TLS1_2_VERSION, highest);
        ASSERT_TRUE(client.Handshake());
        ASSERT_TRUE(client.Send(OrderToken()));
        EXPECT_EQ(client.Receive().Header.Type, ntReceipt) << client.Version();
        EXPECT_TRUE(LogShows(server, "127.0.0.1: TLS handshake done: " + client.Version())) << server.Log();
    }

    {
        TlsClient old(server.Port(), TLS1_1_VERSION, TLS1_1_VERSION);
        EXPECT_FALSE(old.Handshake());
    }
    EXPECT_TRUE(LogShows(server, "127.0.0.1: TLS handshake failed: ")) << server.Log();
    {
        RawClient plain(server.Port());
        plain.Send(OrderToken());
        EXPECT_TRUE(plain.ClosedWithin(10s));
    }
    {
        RawClient silent(server.Port());
        EXPECT_TRUE(silent.ClosedWithin(10s));
    }
    EXPECT_TRUE(LogShows(server, "127.0.0.1: no TLS handshake within the header deadline, closed")) << server.Log();
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

// The files must be a certificate and its own key; a start without them says what to give.
TEST(OrderdTls, AStartWithUnusableFilesSaysWhatToGive) {
    ScratchDir dir;
    const TlsFiles tls = MakeTlsFiles(dir);
    const TlsFiles other = [&] {
        ScratchDir second;
        const TlsFiles made = MakeTlsFiles(second);
        return TlsFiles{dir.Write("other.crt", ReadText(made.certificate)), dir.Write("other.key", ReadText(made.key))};
    }();
    const struct {
        std::vector<std::string> flags;
        std::string said;
    } cases[] = {
        {{"--tls-cert", tls.certificate}, "--tls-cert and --tls-key go together"},
        {{"--tls-cert", tls.key, "--tls-key", tls.key}, "--tls-cert " + tls.key + ": no PEM certificate could be read"},
        {{"--tls-cert", tls.certificate, "--tls-key", tls.certificate}, "--tls-key " + tls.certificate + ": no PEM private key"},
        {{"--tls-cert", tls.certificate, "--tls-key", other.key}, "is not the key of the certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const CommandRun run = RunOrderd(dir, Args(dir, c.flags));
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
}

// A token enciphered under the empty password's key proves nothing: refused on every port.
TEST(OrderdTls, ATokenNotKeyedWithThePasswordIsRefused) {
    ScratchDir dir;
    OrderdProcess server(dir, Args(dir, {}));
    ASSERT_NE(server.Port(), 0) << server.Log();
    TOrderMessage m;
    m.Customer = test::SampleCustomer();
    m.Payment = test::SampleCardPayment();
    m.ProductNumber = kProduct;
    // Enciphered under the empty password's key, and its header saying so.
    std::vector<uint8_t> token = BuildNetToken(MakeNetTokenHeader(ntOrder, kProductCode), "", m.Encode());
    token[16] = 0;
    RawClient client(server.Port());
    client.Send(token);
    EXPECT_TRUE(client.ClosedWithin(10s));
    EXPECT_TRUE(LogShows(server, "refused: a token not keyed with the transaction password (keyed byte 0)")) << server.Log();
    EXPECT_TRUE(Rows(dir.File("orders.db")).empty());
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

}  // namespace
}  // namespace kdw

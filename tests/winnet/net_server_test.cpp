// TKDGNetServer: accepting within MaxConnections, exchanging with TKDGNetClient in one thread,
// removing closed connections, unknown sockets, and closing connections when destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win/net/net_client.h"
#include "win/net/net_server.h"
#include "net_test_support.h"

namespace kdw {
namespace {

using test::PlainSocket;
using test::PumpUntil;

std::unique_ptr<TKDGNetServer> ListeningServer() {
    auto server = std::make_unique<TKDGNetServer>();
    server->SetAddress("127.0.0.1");
    server->SetPort("0");
    server->Open();
    return server;
}

// The server must already be open, since its port is read here. The client is returned unopened,
// so the caller can attach handlers before connecting.
std::unique_ptr<TKDGNetClient> ClientOf(TKDGNetServer& server) {
    auto client = std::make_unique<TKDGNetClient>();
    client->SetAddress("127.0.0.1");
    client->SetPort(std::to_string(server.Socket()->LocalPort()));
    return client;
}

TEST(NetServer, ListensWithInfo) {
    TKDGNetServer server;
    std::vector<TSockInfo> infos;
    // Attached before Open, because the listening notice is given during that call and no messages
    // are pumped afterwards.
    server.OnInfo = [&](TSockCtrl&, TSockInfo info, TSocketBase*) { infos.push_back(info); };
    server.SetAddress("127.0.0.1");
    server.SetPort("0");
    server.Open();
    EXPECT_EQ(infos, (std::vector<TSockInfo>{siListening}));
    EXPECT_EQ(server.MaxConnections(), 16);
    EXPECT_EQ(server.Sockets().Count(), 0);
}

TEST(NetServer, ClosingTheListenerWithAReaderAttached) {
    auto server = ListeningServer();
    int reads = 0;
    // Closing a connected socket offers waiting bytes to the reader, but a listener has none to
    // offer, so the handler must stay silent.
    server->OnRead = [&](TSockCtrl&, TSocketBase*) { ++reads; };
    // Read before the close, because a socket that is not open reports port 0.
    const uint16_t port = server->Socket()->LocalPort();
    server->Close();
    EXPECT_FALSE(server->Socket()->IsOpen());
    EXPECT_EQ(reads, 0);
    PlainSocket late;
    EXPECT_FALSE(late.Connect(port));
}

TEST(NetServer, MaxConnectionsOneRejectsTheSecondClient) {
    auto server = ListeningServer();
    // The limit is changed while the server is already listening and applies to the connections
    // that arrive afterwards.
    server->SetMaxConnections(1);
    int accepted = 0, rejected = 0;
    std::vector<TSockInfo> infos;
    server->OnAccept = [&](TSockCtrl&, TSocketBase* socket) {
        ++accepted;
        EXPECT_TRUE(socket->Connected());
    };
    server->OnReject = [&](TSockCtrl&, TSocketBase*) { ++rejected; };
    server->OnInfo = [&](TSockCtrl&, TSockInfo info, TSocketBase*) { infos.push_back(info); };

    auto first = ClientOf(*server);
    auto second = ClientOf(*server);
    bool secondDropped = false;
    second->OnDisconnect = [&](TSockCtrl&, TSocketBase*) { secondDropped = true; };
    first->Open();
    // The first client must hold the only place before the second one opens; otherwise either of
    // them could be the one rejected.
    ASSERT_TRUE(PumpUntil([&] { return accepted == 1; }));
    second->Open();
    // The second client is turned away by closing a connection that already exists, so it learns
    // of the rejection through its disconnect event.
    ASSERT_TRUE(PumpUntil([&] { return rejected == 1 && secondDropped; }));
    EXPECT_EQ(accepted, 1);
    // The rejected socket may stay in the list for a while after the reject event, so its removal
    // is waited for separately.
    ASSERT_TRUE(PumpUntil([&] { return server->Sockets().Count() == 1; })) << "the rejected one is removed";
    EXPECT_TRUE(first->Connected());
    // Events of the rejected connection that were on their way are reported as unknown.
    ASSERT_GE(infos.size(), 3u);
    EXPECT_EQ(std::vector<TSockInfo>(infos.begin(), infos.begin() + 3),
              (std::vector<TSockInfo>{siAccepted, siRejected, siClosed}));
    for (size_t i = 3; i < infos.size(); ++i) EXPECT_EQ(static_cast<int>(infos[i]), static_cast<int>(siUnknownSocket));

    // With the first gone, a new client is accepted again.
    int firstGone = 0;
    server->OnDisconnect = [&](TSockCtrl&, TSocketBase* socket) {
        ++firstGone;
        // Closing the server's end takes the connection out of the list and frees the single place
        // for the third client.
        socket->Close();
    };
    first->Close();
    ASSERT_TRUE(PumpUntil([&] { return firstGone == 1 && server->Sockets().Count() == 0; }));
    auto third = ClientOf(*server);
    third->Open();
    // The count covers the whole test: the first client and now the third.
    ASSERT_TRUE(PumpUntil([&] { return accepted == 2; }));
    EXPECT_EQ(rejected, 1);
}

// The receive buffer asked of a listener is the one its connections get: a download reads whole
// pieces only when the accepted connection can hold them.
TEST(NetServer, AcceptedConnectionsTakeTheListenersReceiveBuffer) {
    auto bufferOfAccepted = [](int asked) {
        auto server = ListeningServer();
        if (asked > 0) {
            // Set before the client connects, because an accepted socket takes over the listener's
            // buffer size when it is created. An asked size of 0 leaves the system's default in
            // place as the baseline.
            EXPECT_TRUE(server->Socket()->SetReceiveBufferSize(asked));
        }
        PlainSocket client;
        EXPECT_TRUE(client.Connect(server->Socket()->LocalPort()));
        EXPECT_TRUE(PumpUntil([&] { return server->Sockets().Count() == 1; }));
        int size = 0, length = sizeof size;
        // A lambda that returns a value cannot use ASSERT, so the count is tested again before the
        // first item is touched. Without a connection the result is 0.
        if (server->Sockets().Count() == 1)
            getsockopt(server->Sockets().Items(0)->Handle(), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&size), &length);
        return size;
    };
    const int systems = bufferOfAccepted(0);
    // Linux caps what it grants at its rmem_max, but never below the default.
    EXPECT_GT(bufferOfAccepted(4 * 1024 * 1024), systems);
    TKDGNetServer closed;
    // A server that was never opened has no socket handle to set the size on, so the call reports
    // failure.
    EXPECT_FALSE(closed.GetSocket()->SetReceiveBufferSize(4 * 1024 * 1024));
}

TEST(NetServer, ExchangesWithAClientInOneThread) {
    auto server = ListeningServer();
    auto client = ClientOf(*server);
    std::string request(100000, '\0');
    // The added i / 256 shifts the pattern by one in each block of 256: byte 0 is 0, while byte
    // 256 is 1793, which is 1 in eight bits. A block that is lost or moved therefore shows up in
    // the comparison.
    for (size_t i = 0; i < request.size(); ++i) request[i] = static_cast<char>(i * 7 + i / 256);
    std::string atServer, atClient;
    size_t sent = 0;
    bool replied = false;
    server->OnRead = [&](TSockCtrl&, TSocketBase* socket) {
        char buffer[777];
        // Each read event is drained until nothing is left. The 100000 bytes arrive in many
        // pieces, so the reply waits until the collected size matches the request.
        for (int n; (n = socket->Receive(buffer, sizeof buffer)) > 0;) atServer.append(buffer, static_cast<size_t>(n));
        if (atServer.size() == request.size() && !replied) replied = socket->Send("done", 4) == 4;
    };
    client->OnWrite = [&](TSockCtrl&, TSocketBase* socket) {
        while (sent < request.size()) {
            const int n = socket->Send(request.data() + sent, static_cast<int>(request.size() - sent));
            // A result of 0 means the socket takes no more for now. The handler has to return,
            // because the server's reads run in this same thread; the next write event goes on
            // from sent.
            if (n == 0) return;
            sent += static_cast<size_t>(n);
        }
    };
    client->OnRead = [&](TSockCtrl&, TSocketBase* socket) {
        char buffer[16];
        for (int n; (n = socket->Receive(buffer, sizeof buffer)) > 0;) atClient.append(buffer, static_cast<size_t>(n));
    };
    client->Open();
    ASSERT_TRUE(PumpUntil([&] { return atClient == "done"; })) << "server has " << atServer.size();
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 100000 bytes.
    EXPECT_TRUE(atServer == request);
    EXPECT_EQ(server->Sockets().Count(), 1);
    // An accepted connection shares the local port of its listener.
    EXPECT_EQ(server->Sockets().Items(0)->LocalPort(), server->Socket()->LocalPort());
}

TEST(NetServer, EventsForUnknownSocketsAreReported) {
    auto server = ListeningServer();
    std::vector<TSockInfo> infos;
    std::vector<TSocketBase*> sockets;
    int reads = 0;
    server->OnInfo = [&](TSockCtrl&, TSockInfo info, TSocketBase* socket) {
        infos.push_back(info);
        sockets.push_back(socket);
    };
    server->OnRead = [&](TSockCtrl&, TSocketBase*) { ++reads; };
    // Imitates a late socket event: wParam carries a handle the server does not hold, lParam the
    // event and its error code. It is reported through OnInfo with a null socket and never reaches
    // OnRead.
    PostMessageA(server->WindowHandle(), WM_SOCKSELECT, 0x4321, WSAMAKESELECTREPLY(FD_READ, 0));
    ASSERT_TRUE(PumpUntil([&] { return !infos.empty(); }));
    EXPECT_EQ(infos, (std::vector<TSockInfo>{siUnknownSocket}));
    EXPECT_EQ(sockets, (std::vector<TSocketBase*>{nullptr}));
    EXPECT_EQ(reads, 0);
}

TEST(NetServer, DestroyingTheServerClosesItsConnections) {
    auto server = ListeningServer();
    const uint16_t port = server->Socket()->LocalPort();
    PlainSocket a, b;
    ASSERT_TRUE(a.Connect(port));
    ASSERT_TRUE(b.Connect(port));
    // Both connections must be accepted before the server is destroyed, so that it owns them and
    // has to close them itself.
    ASSERT_TRUE(PumpUntil([&] { return server->Sockets().Count() == 2; }));
    server.reset();
    EXPECT_EQ(a.ReceiveAll(), "");
    EXPECT_EQ(b.ReceiveAll(), "");
    PlainSocket late;
    EXPECT_FALSE(late.Connect(port)) << "nobody listens any more";
}

TEST(NetServer, DisconnectOnlyForConnectedSockets) {
    auto server = ListeningServer();
    int disconnects = 0;
    server->OnDisconnect = [&](TSockCtrl&, TSocketBase*) { ++disconnects; };
    PlainSocket peer;
    ASSERT_TRUE(peer.Connect(server->Socket()->LocalPort()));
    ASSERT_TRUE(PumpUntil([&] { return server->Sockets().Count() == 1; }));
    TSocketBase* socket = server->Sockets().Items(0);
    // The flag is cleared by hand while the connection is still alive, so the peer's close arrives
    // at a socket that counts as not connected.
    socket->SetConnected(false);
    peer.Close();
    // Nothing is expected to happen, so there is no condition to wait for; half a second gives the
    // close event time to arrive and be ignored.
    test::PumpFor(500);
    EXPECT_EQ(disconnects, 0);
    socket->SetConnected(true);
    // The real close event has already been used up, so the same message is posted by hand. With
    // the flag set again, it leads to exactly one disconnect.
    PostMessageA(server->WindowHandle(), WM_SOCKSELECT, socket->Handle(), WSAMAKESELECTREPLY(FD_CLOSE, 0));
    ASSERT_TRUE(PumpUntil([&] { return disconnects == 1; }));
}

}  // namespace
}  // namespace kdw

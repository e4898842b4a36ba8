// Socket objects: address resolution, the checks before connecting and listening, sending and
// receiving on closed sockets, the byte count waiting, and closing with a reader attached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "win/net/net_client.h"
#include "win/net/net_server.h"
#include "net/sock_error.h"
#include "win/net/stream_socket.h"
#include "win/net/winsock_api.h"
#include "net_test_support.h"

namespace kdw {
namespace {

using test::PlainListener;
using test::PlainSocket;
using test::PumpUntil;
using test::SockErrorOf;


// A client connected to a plain peer of the test's own.
struct ConnectedPair {
    // Members are destroyed in reverse order: the client goes first, then the peer, then the
    // listener.
    PlainListener listener;
    PlainSocket peer;
    TKDGNetClient client;

    ConnectedPair() {
        client.SetAddress("127.0.0.1");
        client.SetPort(std::to_string(listener.Port()));
        // Accept blocks until a connection comes in, so it runs beside this thread, which has to
        // pump messages for the client. The join below makes sure peer is filled before a test
        // uses it.
        std::thread accept([&] { peer = listener.Accept(); });
        client.Open();
        EXPECT_TRUE(PumpUntil([&] { return client.Connected(); })) << "no connect event";
        accept.join();
    }

    // The bytes waiting as the library counts them, without the 16-bit limit.
    unsigned long RawWaiting() {
        u_long count = 0;
        // Asks the library directly, past the socket object's own BytesAvailable. The count stays
        // 0 if the call fails.
        WinsockAPI().ioctlsocket(client.Socket()->Handle(), FIONREAD, &count);
        return count;
    }
};

TEST(NetSocket, ResolvingAddresses) {
    // The sockets below need an owner, and constructing one also starts the library that the
    // lookups use.
    TKDGNetClient owner;
    struct Case { const char* host; const char* ip; uint16_t port; uint32_t address; const char* ipAfter; } cases[] = {
        {"", "0.0.0.0", 1234, 0, "0.0.0.0"},                  // any address
        {"", "127.0.0.1", 21, 0x0100007F, "127.0.0.1"},
        {"", "127.1", 80, 0x0100007F, "127.1"},
        {"localhost", "", 4444, 0x0100007F, "127.0.0.1"},    // looked up, written back
    };
    for (const Case& c : cases) {
        TStreamSocket socket(&owner);
        std::string ip = c.ip;
        socket.ResolveAddress(c.host, c.port, "", ip);
        EXPECT_EQ(socket.SockAddr().sin_family, AF_INET);
        EXPECT_EQ(socket.SockAddr().sin_addr.s_addr, c.address) << c.host << c.ip;
        EXPECT_EQ(socket.SockAddr().sin_port, WinsockAPI().htons(c.port));
        EXPECT_EQ(ip, c.ipAfter);
    }
}

TEST(NetSocket, ServicesAndPortsLookedUpBothWays) {
    TKDGNetClient client;
    // A name gives its port and a number gives its name, both from the system's list of services:
    // smtp is 25 and 21 is ftp.
    client.SetPort("smtp");
    EXPECT_EQ(client.ServiceName(), "smtp");
    EXPECT_EQ(client.PortNumber(), 25);
    client.SetPort("21");
    EXPECT_EQ(client.PortNumber(), 21);
    EXPECT_EQ(client.ServiceName(), "ftp");
    client.SetPort("no-such-service");
    EXPECT_EQ(client.PortNumber(), 0) << "a failed lookup is swallowed";
    // The service name wins when the address is resolved.
    TStreamSocket socket(&client);
    std::string ip = "127.0.0.1";
    // Port 9 and the service smtp contradict each other here; the result is 25, so the number
    // passed in is ignored.
    socket.ResolveAddress("", 9, "smtp", ip);
    EXPECT_EQ(socket.SockAddr().sin_port, WinsockAPI().htons(25));
}

TEST(NetSocket, NoAddressSpecified) {
    TKDGNetClient client;
    // The port is a valid one, so the missing address is the only thing left to object to, for the
    // client as well as for the server.
    client.SetAddress("");
    const test::ClosedPort closed;
    client.SetPort(std::to_string(closed.Port()));
    EXPECT_EQ(SockErrorOf([&] { client.Open(); }), "No address specified");
    TKDGNetServer server;
    server.SetAddress("");
    server.SetPort("0");
    EXPECT_EQ(SockErrorOf([&] { server.Open(); }), "No address specified");
}

TEST(NetSocket, ConnectingAConnectedSocketAgain) {
    ConnectedPair pair;
    TSocketBase* socket = pair.client.Socket();
    std::string ip = "127.0.0.1";
    // The check comes before the socket is touched, so the error leaves the existing connection as
    // it was.
    EXPECT_EQ(SockErrorOf([&] { socket->Connect("", pair.listener.Port(), "", ip); }), "Socket is already connected");
    EXPECT_TRUE(pair.client.Connected()) << "the connection stays";
}

TEST(NetSocket, ClosedSocketsSendNothingAndRefuseToReceive) {
    TKDGNetClient owner;
    TStreamSocket socket(&owner);
    // Sending on a closed socket returns 0 quietly, the same answer as a socket that can take
    // nothing now, while receiving raises an error. The queries below fall back to empty or zero
    // values.
    EXPECT_EQ(socket.Send("abc", 3), 0);
    char buffer[8];
    EXPECT_EQ(SockErrorOf([&] { socket.Receive(buffer, sizeof buffer); }), "Socket not open");
    EXPECT_EQ(socket.LocalAddress(), "");
    EXPECT_EQ(socket.LocalPort(), 0);
    EXPECT_EQ(socket.BytesAvailable(), 0);
}

TEST(NetSocket, NotStartedLibraryRefusesConnectAndListen) {
    TKDGNetClient client;
    client.SetAddress("127.0.0.1");
    const test::ClosedPort closed;
    client.SetPort(std::to_string(closed.Port()));
    TKDGNetServer server;
    server.SetAddress("127.0.0.1");
    server.SetPort("0");
    // Has to come after both components are constructed, because constructing one starts the
    // library.
    StopWinsock();
    EXPECT_EQ(SockErrorOf([&] { client.Open(); }), "Successful WSASTARTUP not yet performed");
    EXPECT_EQ(SockErrorOf([&] { server.Open(); }), "Successful WSASTARTUP not yet performed");
}

TEST(NetSocket, BindToAPortInUseGivesTheBareErrorText) {
    PlainListener taken;
    TKDGNetServer server;
    server.SetAddress("127.0.0.1");
    server.SetPort(std::to_string(taken.Port()));
    // Only the system's error text appears, without the number and the word for the action that a
    // failed connect's message carries.
    EXPECT_EQ(SockErrorOf([&] { server.Open(); }), "Address already in use");
    EXPECT_FALSE(server.Socket()->IsOpen()) << "a failed bind closes the socket";
}

TEST(NetSocket, LocalAddressAndPortOfAListener) {
    TKDGNetServer server;
    server.SetAddress("127.0.0.1");
    server.SetPort("0");
    server.Open();
    // Port 0 was asked for, so a non-zero value here is the port the system assigned.
    const uint16_t port = server.Socket()->LocalPort();
    EXPECT_NE(port, 0);
    EXPECT_EQ(server.Socket()->LocalAddress(), "127.0.0.1");
    PlainSocket peer;
    EXPECT_TRUE(peer.Connect(port)) << "the reported port is the one listening";
}

TEST(NetSocket, BytesWaitingBeyondSixteenBitsStayVisible) {
    ConnectedPair pair;  // no reader: the bytes stay waiting
    const std::string block(200000, 'x');
    // The peer sends from its own thread, because 200000 bytes can fill the buffers and block the
    // sender while nobody reads.
    std::thread send([&] { pair.peer.SendAll(block); });
    const bool enough = PumpUntil([&] { return pair.RawWaiting() >= 65536; }, 20000);
    if (enough) {
        // The count stops at 65535. Cut down to 16 bits instead, 65536 waiting bytes would read as
        // 0 and 65537 as 1.
        EXPECT_EQ(pair.client.Socket()->BytesAvailable(), 65535) << "65536 or more must not read as a small count";
    }
    pair.client.Socket()->Close();  // lets the sender finish
    pair.peer.Close();
    send.join();
    // Skipping returns from the test at once, so it comes only after the sender thread has been
    // joined.
    if (!enough) GTEST_SKIP() << "the receive buffer never held 64 KB here";
}

TEST(NetSocket, CloseLetsTheReaderTakeWhatIsWaiting) {
    struct Case { int bytesPerRead; int expectedCalls; size_t expectedBytes; } cases[] = {
        {3, 4, 10},   // 3+3+3+1
        {100, 1, 10},
        {0, 1, 0},    // a reader that takes nothing is asked once, not forever
    };
    // Closing calls the reader again as long as bytes wait and each call takes some. With 3 bytes
    // a read, 10 waiting bytes shrink to 7, 4, 1 and 0, which makes four calls.
    for (const Case& c : cases) {
        ConnectedPair pair;
        int calls = 0;
        std::string got;
        bool closing = false;
        pair.client.OnRead = [&](TSockCtrl&, TSocketBase* socket) {
            // Read events also arrive while the test is still pumping. Until closing is set they
            // take nothing, so all ten bytes are left for Close.
            if (!closing) return;  // leave the bytes for the close
            ++calls;
            if (c.bytesPerRead == 0) return;
            char buffer[128];
            const int n = socket->Receive(buffer, c.bytesPerRead);
            got.append(buffer, static_cast<size_t>(n));
        };
        ASSERT_TRUE(pair.peer.SendAll("0123456789"));
        // All ten bytes must have arrived before the close, or the number of calls would depend on
        // timing.
        ASSERT_TRUE(PumpUntil([&] { return pair.RawWaiting() == 10; }));
        closing = true;
        pair.client.Socket()->Close();
        EXPECT_EQ(calls, c.expectedCalls) << c.bytesPerRead;
        EXPECT_EQ(got, std::string("0123456789").substr(0, c.expectedBytes)) << c.bytesPerRead;
        EXPECT_FALSE(pair.client.Connected());
        EXPECT_FALSE(pair.client.Socket()->IsOpen());
    }
}

TEST(NetSocket, InfoCodesOfAConnection) {
    PlainListener listener;
    TKDGNetClient client;
    std::vector<TSockInfo> infos;
    // Attached before Open, as the lookup and connecting notices come first in the expected order.
    client.OnInfo = [&](TSockCtrl&, TSockInfo info, TSocketBase*) { infos.push_back(info); };
    client.SetAddress("127.0.0.1");
    client.SetPort(std::to_string(listener.Port()));
    PlainSocket peer;
    std::thread accept([&] { peer = listener.Accept(); });
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
    accept.join();
    client.Socket()->Send("x", 1);
    client.Close();
    // The lookup step is reported even for a dotted address, so a listener that wants real name
    // lookups has to check the address itself. The single Send adds one sending notice, and the
    // client's own Close ends the list.
    EXPECT_EQ(infos, (std::vector<TSockInfo>{siLookup, siConnecting, siConnected, siSending, siClosed}));
}

}  // namespace
}  // namespace kdw

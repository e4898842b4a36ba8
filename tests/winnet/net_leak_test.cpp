// Nothing is left behind: after the last component is destroyed the socket library is shut
// down and unloaded, no hidden window or window class remains, the shared timer is killed,
// and every socket was closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "win/net/net_client.h"
#include "win/net/net_server.h"
#include "win/net/sock_timeouts.h"
#include "win/net/sock_unit.h"
#include "win/net/winsock_api.h"
#include "net_test_support.h"

namespace kdw {
namespace {

using test::PlainListener;
using test::PlainSocket;
using test::PumpUntil;

// Hidden windows of this process (other test processes share the desktop).
int SockWindowCount() {
    int count = 0;
    HWND w = nullptr;
    // Passing the previous match back as the search start moves the walk on to the next
    // message-only window of the class. The first call starts from null, and the loop ends when
    // nothing further is found.
    while ((w = FindWindowExA(HWND_MESSAGE, w, kSockWindowClass, nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId()) ++count;
    }
    return count;
}

// The class is looked up for the module that holds this function's own code, found from its
// address, because a window class belongs to the module that registered it. The lookup leaves the
// module's reference count alone, so there is nothing to free afterwards.
bool SockWindowClassRegistered() {
    WNDCLASSA wc;
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&SockWindowCount), &module);
    return GetClassInfoA(module, kSockWindowClass, &wc) != 0;
}

TEST(NetLeak, NothingRemainsAfterTheLastComponent) {
    PlainListener silentListener(0);
    PlainSocket filler;
    // The filler is never accepted and keeps the listener's queue full, so the later connect to
    // this port gets no answer and its time-out stays armed.
    ASSERT_TRUE(filler.Connect(silentListener.Port()));
    // Declared outside the block so that it outlives the server and can still read how its
    // connection ended.
    PlainSocket outsidePeer;
    {
        auto server = std::make_unique<TKDGNetServer>();
        server->SetAddress("127.0.0.1");
        // Port 0 lets the system pick a free port, so the real number can be read from the socket
        // only after Open.
        server->SetPort("0");
        server->Open();
        auto client = std::make_unique<TKDGNetClient>();
        client->SetAddress("127.0.0.1");
        client->SetPort(std::to_string(server->Socket()->LocalPort()));
        client->Open();
        ASSERT_TRUE(outsidePeer.Connect(server->Socket()->LocalPort()));
        // The two accepted connections are the client's and outsidePeer's.
        ASSERT_TRUE(PumpUntil([&] { return client->Connected() && server->Sockets().Count() == 2; }));
        // A connect that hangs, with its time-out armed.
        auto waiting = std::make_unique<TKDGNetClient>();
        waiting->SetAddress("127.0.0.1");
        waiting->SetPort(std::to_string(silentListener.Port()));
        waiting->SetTimeOut(30);
        waiting->OnTimeOut = [](TSockCtrl&, TSocketBase*) {};
        waiting->Open();

        // One hidden window for each living component: server, client and waiting.
        EXPECT_EQ(SockWindowCount(), 3);
        EXPECT_TRUE(SharedTimeOutTimerRunning());
        EXPECT_TRUE(WinsockLoaded());
        EXPECT_TRUE(WinsockStarted());
        EXPECT_EQ(LiveSockCtrlCount(), 3);

        // The clients go before the server, so the timer can be seen to stop while the server
        // still keeps the library started.
        client.reset();
        waiting.reset();
        EXPECT_FALSE(SharedTimeOutTimerRunning());
        EXPECT_TRUE(WinsockStarted()) << "the server still lives";
        server.reset();
    }
    EXPECT_EQ(LiveSockCtrlCount(), 0);
    EXPECT_FALSE(WinsockInstanceExists()) << "the library is shut down and unloaded";
    EXPECT_FALSE(WinsockLoaded());
    EXPECT_EQ(SockWindowCount(), 0);
    EXPECT_FALSE(SockWindowClassRegistered());
    EXPECT_FALSE(SharedTimeOutTimerRunning());
    EXPECT_EQ(ArmedTimeOutCount(), 0);
    EXPECT_TRUE(DeferredEvents().empty());
    EXPECT_EQ(outsidePeer.ReceiveAll(), "") << "the accepted connection was closed";

    // The next component starts everything again.
    TKDGNetClient again;
    // Constructing the component is enough: the library is started and the window exists without a
    // call to Open.
    EXPECT_TRUE(WinsockStarted());
    EXPECT_EQ(SockWindowCount(), 1);
}

TEST(NetLeak, RepeatedCreateAndDestroy) {
    for (int i = 0; i < 5; ++i) {
        auto server = std::make_unique<TKDGNetServer>();
        server->SetAddress("127.0.0.1");
        server->SetPort("0");
        server->Open();
        TKDGNetClient client;
        client.SetAddress("127.0.0.1");
        client.SetPort(std::to_string(server->Socket()->LocalPort()));
        client.Open();
        ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
        // The server goes first here, while the client is still connected. The client is destroyed
        // at the end of the round as the last component, so each round runs through a full start
        // and shutdown.
        server.reset();
    }
    EXPECT_FALSE(WinsockInstanceExists());
    EXPECT_EQ(SockWindowCount(), 0);
    EXPECT_FALSE(SharedTimeOutTimerRunning());
}

}  // namespace
}  // namespace kdw

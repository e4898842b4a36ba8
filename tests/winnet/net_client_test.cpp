// TKDGNetClient: connecting, sending and receiving in pieces, refused connections, the open and
// close checks, time-outs on the shared timer, and network events during host lookups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win/net/net_client.h"
#include "win/net/net_server.h"
#include "net/sock_error.h"
#include "net/sock_messages.h"
#include "win/net/sock_timeouts.h"
#include "win/net/sock_unit.h"
#include "win/net/winsock_api.h"
#include "net_test_support.h"

namespace kdw {
namespace {

using test::CallbackWindow;
using test::PlainListener;
using test::PlainSocket;
using test::PumpFor;
using test::PumpUntil;
using test::SockErrorOf;


// Drives TKDGNetClient against plain sockets on the local machine and with window messages posted
// by hand. Network events reach a component as messages to its window, so nothing happens until
// the test pumps them, and blocking peers run on threads of their own. Events that arrive during a
// host lookup are put aside and replayed in order once the outermost wait has ended; several tests
// simulate such a wait with invented task numbers. Time-outs share one timer and one count of
// armed components, so a test that leaves one armed would disturb the next. Pattern makes
// repeatable bytes from a seed, to compare what was sent with what arrived.
std::string Pattern(size_t count, unsigned seed) {
    std::string s(count, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

// A listener whose queue is full: further connects get no answer and stay pending.
struct SilentServer {
    // Stands before filler because the constructor needs its port. Nothing here calls Accept, so
    // filler's connection keeps its place in the queue for as long as the object lives.
    PlainListener listener{0};
    PlainSocket filler;
    SilentServer() { filler.Connect(listener.Port()); }
};

TEST(NetClient, SendsAndReceivesInPieces) {
    PlainListener listener;
    const std::string outgoing = Pattern(300000, 1);
    const std::string reply = Pattern(150000, 2);
    std::string peerGot;
    std::thread peer([&] {
        PlainSocket s = listener.Accept();
        peerGot = s.ReceiveExactly(outgoing.size());
        // The reply in three pieces with pauses, so that it arrives in several read events.
        for (size_t at = 0; at < reply.size(); at += 50000) {
            s.SendAll(reply.data() + at, 50000);
            Sleep(50);
        }
    });

    TKDGNetClient client;
    client.SetAddress("127.0.0.1");
    client.SetPort(std::to_string(listener.Port()));
    size_t sent = 0;
    std::string received;
    int connects = 0, readEvents = 0;
    bool disconnected = false;
    // Runs on each write event and goes on from where sent stands. It must loop until everything
    // is gone or Send returns 0, because Winsock reports a socket writable again only after a send
    // that would have blocked. Without blocking, the 300000 bytes go as nine blocks of 32768 and a
    // last one of 5088.
    auto sendRest = [&](TSocketBase* socket) {
        while (sent < outgoing.size()) {
            const int n = socket->Send(outgoing.data() + sent, static_cast<int>(std::min<size_t>(32768, outgoing.size() - sent)));
            if (n == 0) return;  // would block: the rest goes on the next write event
            sent += static_cast<size_t>(n);
        }
    };
    client.OnConnect = [&](TSockCtrl&, TSocketBase* socket) {
        ++connects;
        EXPECT_EQ(socket->LastError(), 0);
    };
    client.OnWrite = [&](TSockCtrl&, TSocketBase* socket) { sendRest(socket); };
    client.OnRead = [&](TSockCtrl&, TSocketBase* socket) {
        ++readEvents;
        char buffer[1000];
        // The buffer is much smaller than a piece of the reply, so one read event takes many
        // calls; the loop ends when Receive has nothing more to give.
        for (int n; (n = socket->Receive(buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
    };
    client.OnDisconnect = [&](TSockCtrl&, TSocketBase*) {
        disconnected = true;
        client.Close();  // takes what is still waiting through OnRead
    };
    client.Open();
    EXPECT_TRUE(PumpUntil([&] { return disconnected; })) << "sent " << sent << ", received " << received.size();
    peer.join();
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(sent, outgoing.size());
    // Compared inside EXPECT_TRUE, so that a failure prints the size and not 300000 bytes of
    // binary data.
    EXPECT_TRUE(peerGot == outgoing) << "the peer got " << peerGot.size() << " bytes, not the same";
    EXPECT_TRUE(received == reply) << "received " << received.size() << " of " << reply.size();
    EXPECT_GT(readEvents, 1);
    EXPECT_EQ(client.IPAddress(), "127.0.0.1");
}

TEST(NetClient, AReadEventWithNothingWaitingReachesTheReaderOnlyWithAnError) {
    PlainListener listener;
    // Keeps the peer silent until the two posted events have been checked; data arriving earlier
    // would give the reader something to read and spoil the counts.
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread peer([&] {
        PlainSocket s = listener.Accept();
        WaitForSingleObject(go, 30000);
        s.SendAll("hello");
        s.ReceiveAll();  // until the client closes
    });
    TKDGNetClient client;
    client.SetAddress("127.0.0.1");
    client.SetPort(std::to_string(listener.Port()));
    std::string received;
    int quietReads = 0, errorReads = 0;
    client.OnRead = [&](TSockCtrl&, TSocketBase* socket) {
        if (socket->LastError() != 0) {
            ++errorReads;
            return;
        }
        char buffer[100];
        const size_t before = received.size();
        for (int n; (n = socket->Receive(buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(n));
        // Counts a call that carried no error and still found no data, which is the call the
        // client should not make.
        if (received.size() == before) ++quietReads;
    };
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
    const SOCKET handle = client.Socket()->Handle();
    // A socket message carries the handle in wParam, and in lParam the event in the low word and
    // the error in the high word. The first message claims data where there is none, and the
    // second reports a reset that did not happen.
    PostMessageA(client.WindowHandle(), WM_SOCKSELECT, handle, WSAMAKESELECTREPLY(FD_READ, 0));
    PostMessageA(client.WindowHandle(), WM_SOCKSELECT, handle, WSAMAKESELECTREPLY(FD_READ, WSAECONNRESET));
    PumpFor(200);
    EXPECT_EQ(quietReads, 0) << "a read event with nothing waiting reached the reader";
    EXPECT_EQ(errorReads, 1) << "a read event carrying an error must reach the reader";
    // Now real data is sent, to show that the invented error left the connection working.
    SetEvent(go);
    EXPECT_TRUE(PumpUntil([&] { return received == "hello"; })) << received;
    // The close must come before the join: the peer's thread reads until the client closes, so in
    // the other order the join would wait forever.
    client.Close();
    peer.join();
    CloseHandle(go);
}

TEST(NetClient, RefusedConnection) {
    TKDGNetClient client;
    client.SetAddress("127.0.0.1");
    const test::ClosedPort closed;
    client.SetPort(std::to_string(closed.Port()));
    // Means no answer yet. A successful connect would set it to 0 and a failed one to its error
    // code, so either outcome ends the pumping.
    int error = -1;
    client.OnConnect = [&](TSockCtrl&, TSocketBase* socket) { error = socket->LastError(); };
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return error != -1; }));
    EXPECT_EQ(error, 10061);
    EXPECT_EQ(SockErrorMessage(error, kSockConnectTemplate), "Error 10061 (Connection refused) connecting");
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(SockErrorOf([&] { client.Close(); }), "Socket not open");
    // A new attempt after the refusal needs no close.
    error = -1;
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return error != -1; }));
    EXPECT_EQ(error, 10061);
}

TEST(NetClient, OpenAndCloseChecks) {
    TKDGNetClient idle;
    EXPECT_EQ(SockErrorOf([&] { idle.Close(); }), "Socket not open");

    PlainListener listener;
    TKDGNetClient client;
    client.SetAddress("127.0.0.1");
    client.SetPort(std::to_string(listener.Port()));
    PlainSocket peer;
    // Accept blocks, so it gets its own thread while this one pumps the client's messages. The
    // join below must come before peer is used here, as the thread assigns it.
    std::thread accept([&] { peer = listener.Accept(); });
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
    accept.join();
    EXPECT_EQ(SockErrorOf([&] { client.Open(); }), "Socket Already opened");
    EXPECT_TRUE(client.Connected());
    client.Close();
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(peer.ReceiveAll(), "") << "the peer sees the close";
    EXPECT_EQ(SockErrorOf([&] { client.Close(); }), "Socket not open");
}

// Waits, without handling it, until a network event for the window is queued.
bool NetworkEventQueued(HWND window) {
    MSG message;
    for (int i = 0; i < 400; ++i) {
        // The message stays in the queue for the later pump, so the test knows the answer has
        // arrived while the client has not seen it. With 25 ms between looks, 400 rounds wait
        // about ten seconds.
        if (PeekMessageA(&message, window, WM_SOCKSELECT, WM_SOCKSELECT, PM_NOREMOVE)) return true;
        Sleep(25);
    }
    return false;
}

TEST(NetClient, ALateConnectOfAServerGivenUpOnIsDropped) {
    // The server answers (accepts or refuses) just as the client gives up on it: the answer is
    // queued when the socket closes, and must not count as the outcome of an attempt.
    PlainListener accepting;
    const test::ClosedPort refusing;
    struct Case { const char* answer; uint16_t port; } cases[] = {
        {"accepted", accepting.Port()},
        {"refused", refusing.Port()},
    };
    for (const Case& c : cases) {
        TKDGNetClient client;
        std::vector<int> outcomes;
        client.OnConnect = [&](TSockCtrl&, TSocketBase* socket) { outcomes.push_back(socket->LastError()); };
        client.SetAddress("127.0.0.1");
        client.SetPort(std::to_string(c.port));
        client.Open();
        ASSERT_TRUE(NetworkEventQueued(client.WindowHandle())) << c.answer;
        // Only the socket is closed. The component and its window live on, so the queued message
        // is still delivered and the client itself has to recognise it as belonging to a closed
        // socket.
        client.Socket()->Close();  // given up on, as after its time-out
        test::PumpFor(500);
        EXPECT_TRUE(outcomes.empty()) << c.answer << ": the closed socket's connect counted as an attempt's outcome";
        EXPECT_FALSE(client.Connected()) << c.answer;
    }
}

TEST(NetClient, TimeOutIsNeverNegative) {
    TKDGNetClient client;
    client.SetTimeOut(-5);
    EXPECT_EQ(client.TimeOut(), 0);
    client.SetTimeOut(20);
    EXPECT_EQ(client.TimeOut(), 20);
}

TEST(NetClient, TwoComponentsTimeOutEachOnItsOwnCount) {
    SilentServer silent;
    std::vector<std::string> order;
    auto make = [&](const char* name, int seconds) {
        auto c = std::make_unique<TKDGNetClient>();
        c->SetName(name);
        c->SetAddress("127.0.0.1");
        c->SetPort(std::to_string(silent.listener.Port()));
        c->SetTimeOut(seconds);
        // Captures order by name, because the handler runs long after make has returned and its
        // own parameters are gone.
        c->OnTimeOut = [&order](TSockCtrl& sender, TSocketBase* socket) {
            order.push_back(sender.Name());
            socket->Close();
        };
        return c;
    };
    auto slow = make("slow", 3);
    auto fast = make("fast", 1);
    // The slower one is opened first, so the order "fast", "slow" can come only from their own
    // counts of 1 and 3 seconds, not from the order of opening.
    slow->Open();
    fast->Open();
    EXPECT_TRUE(slow->TimeOutArmed());
    EXPECT_TRUE(fast->TimeOutArmed());
    EXPECT_TRUE(SharedTimeOutTimerRunning());
    EXPECT_EQ(ArmedTimeOutCount(), 2);
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_TRUE(fast->TimedOut());
    EXPECT_TRUE(slow->TimedOut());
    EXPECT_FALSE(SharedTimeOutTimerRunning()) << "the timer goes with the last armed time-out";
    EXPECT_EQ(ArmedTimeOutCount(), 0);
}

TEST(NetClient, DisarmingOneLeavesTheOtherRunning) {
    SilentServer silent;
    std::vector<std::string> fired;
    auto handler = [&](TSockCtrl& sender, TSocketBase* socket) {
        fired.push_back(sender.Name());
        socket->Close();
    };
    TKDGNetClient early, late, unwatched;
    early.SetName("early");
    late.SetName("late");
    for (TKDGNetClient* c : {&early, &late, &unwatched}) {
        c->SetAddress("127.0.0.1");
        c->SetPort(std::to_string(silent.listener.Port()));
    }
    early.SetTimeOut(1);
    late.SetTimeOut(2);
    unwatched.SetTimeOut(1);  // no OnTimeOut: never times out
    early.OnTimeOut = handler;
    late.OnTimeOut = handler;
    early.Open();
    late.Open();
    unwatched.Open();
    EXPECT_FALSE(unwatched.TimeOutArmed());
    early.Socket()->Close();  // disarms it
    EXPECT_FALSE(early.TimeOutArmed());
    EXPECT_TRUE(late.TimeOutArmed());
    // The other two were set to 1 second and late to 2, so if closing the socket had not disarmed
    // early, or a missing handler did not matter, their time-outs would have been due first.
    ASSERT_TRUE(PumpUntil([&] { return !fired.empty(); }));
    EXPECT_EQ(fired, (std::vector<std::string>{"late"}));
    EXPECT_FALSE(early.TimedOut());
    EXPECT_FALSE(unwatched.TimedOut());
    EXPECT_FALSE(SharedTimeOutTimerRunning());
}

TEST(NetClient, ALookupWaitEndsWithTheTimeOut) {
    TKDGNetClient client;
    client.SetTimeOut(1);
    int timeOuts = 0;
    std::vector<TSockInfo> infos;
    client.OnTimeOut = [&](TSockCtrl&, TSocketBase*) { ++timeOuts; };
    client.OnInfo = [&](TSockCtrl&, TSockInfo info, TSocketBase*) { infos.push_back(info); };
    // Started by hand, as no Open runs here to arm it.
    client.StartTimeOut();
    // A task that never completes: only the time-out ends the wait.
    EXPECT_EQ(client.WaitForLookup(reinterpret_cast<HANDLE>(0x7777)), 10060);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_EQ(infos, (std::vector<TSockInfo>{siTimedOut}));
    EXPECT_TRUE(client.TimedOut());
    EXPECT_EQ(SockErrorMessage(10060, kSockFindHostTemplate), "Error 10060 (Connection timed out) finding address for host");
}

TEST(NetClient, ALookupWaitEndsWhenCancelled) {
    TKDGNetClient client;
    CallbackWindow callbacks;
    callbacks.Post([&] { client.SetCancelled(true); });
    // A cancelled wait returns 0, the same as a completed one, so a caller must ask Cancelled() to
    // tell them apart. The callback can run only if the wait itself handles messages.
    EXPECT_EQ(client.WaitForLookup(reinterpret_cast<HANDLE>(0x7777)), 0);
    EXPECT_TRUE(client.Cancelled());
    EXPECT_FALSE(client.TimedOut());
}

TEST(NetClient, AnEventDuringAHostLookupIsDeliveredAfterIt) {
    // A server with two connected peers; data from both arrives while the client waits for
    // the address of "localhost".
    TKDGNetServer server;
    server.SetAddress("127.0.0.1");
    // Port 0 lets the system choose a free one; the real number is read from the socket after
    // Open.
    server.SetPort("0");
    server.Open();
    const uint16_t port = server.Socket()->LocalPort();
    PlainSocket first, second;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(PumpUntil([&] { return server.Sockets().Count() == 2; }));
    test::PumpFor(200);  // the write events of the new connections

    std::vector<std::string> sequence;
    server.OnRead = [&](TSockCtrl&, TSocketBase* socket) {
        char buffer[16];
        const int n = socket->Receive(buffer, sizeof buffer);
        if (n > 0) sequence.push_back("read " + std::string(buffer, static_cast<size_t>(n)));
    };
    TKDGNetClient client;
    client.SetAddress("localhost");
    client.SetPort(std::to_string(port));
    client.OnInfo = [&](TSockCtrl&, TSockInfo info, TSocketBase*) {
        if (info == siLookup) {
            sequence.push_back("lookup");
            // Both read events are made to wait in the queue before the lookup starts, so that
            // they arrive during it: each is taken from the queue as it comes and all are put
            // back in the same order.
            std::vector<MSG> held;
            auto holdReadEvent = [&] {
                const DWORD start = GetTickCount();
                MSG m;
                // The unsigned difference stays right even when the tick count wraps round to
                // zero.
                while (GetTickCount() - start < 10000) {
                    if (!PeekMessageA(&m, server.WindowHandle(), WM_SOCKSELECT, WM_SOCKSELECT, PM_REMOVE)) {
                        Sleep(1);
                        continue;
                    }
                    // Other socket events met on the way are held too, so that putting them back
                    // loses none and keeps their order.
                    held.push_back(m);
                    if (WSAGETSELECTEVENT(m.lParam) == FD_READ) return true;
                }
                return false;
            };
            first.SendAll("one");
            // A failure here returns from the handler only, not from the test; the sequence check
            // at the end then fails as well.
            ASSERT_TRUE(holdReadEvent());
            second.SendAll("two");
            ASSERT_TRUE(holdReadEvent());
            for (const MSG& m : held) PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
        }
        if (info == siConnecting) sequence.push_back("looked up");
    };
    client.Open();
    // Correct as soon as Open returns, so the lookup and its wait ran inside that call, and the
    // reads in the sequence had to wait for it.
    EXPECT_EQ(client.IPAddress(), "127.0.0.1");
    ASSERT_TRUE(PumpUntil([&] { return sequence.size() >= 4; }));
    EXPECT_EQ(sequence, (std::vector<std::string>{"lookup", "looked up", "read one", "read two"}));
}

TEST(NetClient, EventsWaitForTheOutermostLookup) {
    // Lookups are simulated with task numbers and completion messages posted by the test.
    TKDGNetClient outer, inner, reader;
    const HANDLE outerTask = reinterpret_cast<HANDLE>(0x1111), innerTask = reinterpret_cast<HANDLE>(0x2222);
    std::vector<std::string> sequence;
    reader.OnRead = [&](TSockCtrl&, TSocketBase*) { sequence.push_back("read"); };
    // Gives the reader a socket without opening it, so that the message posted below can name a
    // handle the reader knows.
    reader.GetSocket();
    CallbackWindow callbacks;
    callbacks.Post([&] {
        // Posted before the wait starts, so the inner wait finds its answer already queued. It
        // runs inside the outer wait, which is what handles this callback.
        PostMessageA(inner.WindowHandle(), WM_SOCKLOOKUP, reinterpret_cast<WPARAM>(innerTask), 0);
        EXPECT_EQ(inner.WaitForLookup(innerTask), 0);
        sequence.push_back("inner done");
        // The outer wait is still in progress: this event must wait for it.
        PostMessageA(reader.WindowHandle(), WM_SOCKSELECT, reader.Socket()->Handle(), WSAMAKESELECTREPLY(FD_READ, 0));
        // Queued behind the read event, so the outer wait meets that event before its own
        // completion and must put it aside.
        callbacks.Post([&] {
            PostMessageA(outer.WindowHandle(), WM_SOCKLOOKUP, reinterpret_cast<WPARAM>(outerTask), 0);
        });
    });
    EXPECT_EQ(outer.WaitForLookup(outerTask), 0);
    sequence.push_back("outer done");
    ASSERT_TRUE(PumpUntil([&] { return sequence.size() == 3; }));
    EXPECT_EQ(sequence, (std::vector<std::string>{"inner done", "outer done", "read"}));
}

TEST(NetClient, DeferredEventsReplayInArrivalOrderAcrossComponents) {
    TKDGNetClient waiter, a, b;
    a.SetName("a");
    b.SetName("b");
    std::vector<std::string> sequence;
    auto record = [&](const char* what) {
        // The returned handler keeps its own copy of what, since record's parameter is gone when
        // it runs, but shares the one sequence.
        return [&sequence, what](TSockCtrl& sender, TSocketBase*) { sequence.push_back(sender.Name() + " " + what); };
    };
    for (TKDGNetClient* c : {&a, &b}) {
        c->GetSocket();
        c->OnRead = record("read");
        c->OnWrite = record("write");
    }
    const HANDLE task = reinterpret_cast<HANDLE>(0x3333);
    PostMessageA(b.WindowHandle(), WM_SOCKSELECT, b.Socket()->Handle(), WSAMAKESELECTREPLY(FD_WRITE, 0));
    PostMessageA(a.WindowHandle(), WM_SOCKSELECT, a.Socket()->Handle(), WSAMAKESELECTREPLY(FD_READ, 0));
    PostMessageA(b.WindowHandle(), WM_SOCKSELECT, b.Socket()->Handle(), WSAMAKESELECTREPLY(FD_READ, 0));
    PostMessageA(a.WindowHandle(), WM_SOCKSELECT, a.Socket()->Handle(), WSAMAKESELECTREPLY(FD_WRITE, 0));
    // Posted last, so the wait has to pass the four socket events before it finds its completion.
    // They alternate between the components and mix reads with writes, so grouping by component or
    // by kind would show in the order below.
    PostMessageA(waiter.WindowHandle(), WM_SOCKLOOKUP, reinterpret_cast<WPARAM>(task), 0);
    EXPECT_EQ(waiter.WaitForLookup(task), 0);
    EXPECT_TRUE(sequence.empty()) << "nothing is delivered during the wait";
    EXPECT_EQ(DeferredEvents().size(), 4u);
    ASSERT_TRUE(PumpUntil([&] { return sequence.size() == 4; }));
    EXPECT_EQ(sequence, (std::vector<std::string>{"b write", "a read", "b read", "a write"}));
}

TEST(NetClient, AComponentDestroyedWithQueuedEventsIsSkipped) {
    TKDGNetClient waiter, kept;
    // Held by pointer so that the callback can destroy it in the middle of the wait.
    auto doomed = std::make_unique<TKDGNetClient>();
    int doomedReads = 0, keptReads = 0;
    doomed->GetSocket();
    kept.GetSocket();
    doomed->OnRead = [&](TSockCtrl&, TSocketBase*) { ++doomedReads; };
    kept.OnRead = [&](TSockCtrl&, TSocketBase*) { ++keptReads; };
    const HANDLE task = reinterpret_cast<HANDLE>(0x4444);
    CallbackWindow callbacks;
    PostMessageA(doomed->WindowHandle(), WM_SOCKSELECT, doomed->Socket()->Handle(), WSAMAKESELECTREPLY(FD_READ, 0));
    PostMessageA(kept.WindowHandle(), WM_SOCKSELECT, kept.Socket()->Handle(), WSAMAKESELECTREPLY(FD_READ, 0));
    callbacks.Post([&] {
        doomed.reset();  // while its event is queued
        PostMessageA(waiter.WindowHandle(), WM_SOCKLOOKUP, reinterpret_cast<WPARAM>(task), 0);
    });
    EXPECT_EQ(waiter.WaitForLookup(task), 0);
    // The destroyed component's event was posted first, so once kept has had its read, the turn of
    // the other has already passed.
    ASSERT_TRUE(PumpUntil([&] { return keptReads == 1; }));
    EXPECT_EQ(doomedReads, 0);
    EXPECT_TRUE(DeferredEvents().empty());
}

TEST(NetClient, ACancelledHostLookupKeepsItsBufferUntilTheLibraryAnswers) {
    TKDGNetClient client;
    // Set before the lookup starts, so the call gives up while the library is still working on the
    // request.
    client.SetCancelled(true);
    EXPECT_EQ(client.LookupHost("localhost"), INADDR_NONE) << "a cancelled lookup gives no usable address";
    EXPECT_EQ(ParkedLookupCount(), 1) << "the library may still write the buffer";
    // The answer comes as a window message, so the count can fall to 0 only while messages are
    // pumped.
    ASSERT_TRUE(PumpUntil([&] { return ParkedLookupCount() == 0; })) << "the late answer releases it";
}

TEST(NetClient, LocalHostNameIsKnown) {
    TKDGNetClient client;
    char expected[256] = {0};
    // The direct gethostname call below needs Winsock started in this process and should not
    // depend on the client having done it.
    test::StartPlainSockets();
    ASSERT_EQ(::gethostname(expected, sizeof expected), 0);
    EXPECT_EQ(client.LocalHostName(), expected);
}

}  // namespace
}  // namespace kdw

// Host and service lookups of TSockCtrl, answered by window message and waited for in a nested
// message loop.
#include <cstring>

#include "win/net/sock_ctrl.h"
#include "net/sock_error.h"
#include "net/sock_messages.h"
#include "win/net/sock_unit.h"
#include "win/net/winsock_api.h"

namespace kdw {

namespace {

constexpr int kLookupBufferSize = MAXGETHOSTSTRUCT;  // 1024 bytes
constexpr const char* kProtocol = "tcp";
// How long the loop sleeps when no message is waiting: it still polls the flags, but does not
// spin a processor while a lookup takes its time.
constexpr DWORD kIdlePollMs = 10;

// Stops the time-out however the lookup ends.
struct TimeOutGuard {
    TSockCtrl& ctrl;
    ~TimeOutGuard() { ctrl.StopTimeOut(); }
};

}  // namespace

int TSockCtrl::WaitForLookup(HANDLE task) {
    ++SockNestCount();
    asyncTask_ = nullptr;
    asyncError_ = 0;
    while (asyncTask_ != task && !timedOut_ && !cancelled_) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The application is ending: leave the quit message for the outer loop.
                ApplicationTerminating() = true;
                PostQuitMessage(static_cast<int>(msg.wParam));
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else {
            MsgWaitForMultipleObjectsEx(0, nullptr, kIdlePollMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
        if (ApplicationTerminating()) timedOut_ = true;
    }
    // Only the outermost wait releases the queue: events that arrive while an outer wait is
    // still in progress stay deferred.
    if (--SockNestCount() < 0) SockNestCount() = 0;
    PostMessageA(window_, WM_SOCKDRAIN, 0, 0);
    if (asyncTask_ != task && timedOut_) asyncError_ = kWsaTimedOut;
    return asyncError_;
}

std::unique_ptr<char[]> TSockCtrl::AwaitLookup(HANDLE task, std::unique_ptr<char[]> buffer, int& error) {
    error = WaitForLookup(task);
    if (asyncTask_ == task) return buffer;
    ParkLookupBuffer(task, std::move(buffer));
    return nullptr;
}

uint32_t TSockCtrl::LookupHost(const std::string& name) {
    auto buffer = std::make_unique<char[]>(kLookupBufferSize);
    StartTimeOut();
    TimeOutGuard guard{*this};
    TWinsockAPI& api = WinsockAPI();
    HANDLE task = api.WSAAsyncGetHostByName(window_, WM_SOCKLOOKUP, name.c_str(), buffer.get(), kLookupBufferSize);
    if (!task) RaiseSockError(api.WSAGetLastError(), kSockStartHostLookupTemplate);
    int error = 0;
    buffer = AwaitLookup(task, std::move(buffer), error);
    if (error != 0) RaiseSockError(error, kSockFindHostTemplate);
    if (cancelled_ || !buffer) return INADDR_NONE;
    const auto* host = reinterpret_cast<const hostent*>(buffer.get());
    if (!host->h_addr_list || !host->h_addr_list[0] || host->h_length < 4) return INADDR_NONE;
    uint32_t address;
    std::memcpy(&address, host->h_addr_list[0], sizeof address);
    return address;
}

uint16_t TSockCtrl::LookupServiceByName(const std::string& name) {
    auto buffer = std::make_unique<char[]>(kLookupBufferSize);
    StartTimeOut();
    TimeOutGuard guard{*this};
    TWinsockAPI& api = WinsockAPI();
    HANDLE task = api.WSAAsyncGetServByName(window_, WM_SOCKLOOKUP, name.c_str(), kProtocol, buffer.get(),
                                            kLookupBufferSize);
    if (!task) RaiseSockError(api.WSAGetLastError(), kSockStartServByNameTemplate);
    int error = 0;
    buffer = AwaitLookup(task, std::move(buffer), error);
    if (error != 0 || !buffer) return 0;
    const auto* service = reinterpret_cast<const servent*>(buffer.get());
    return api.ntohs(static_cast<u_short>(service->s_port));
}

std::string TSockCtrl::LookupServiceByPort(uint16_t port) {
    auto buffer = std::make_unique<char[]>(kLookupBufferSize);
    StartTimeOut();
    TimeOutGuard guard{*this};
    TWinsockAPI& api = WinsockAPI();
    HANDLE task = api.WSAAsyncGetServByPort(window_, WM_SOCKLOOKUP, api.htons(port), kProtocol, buffer.get(),
                                            kLookupBufferSize);
    if (!task) RaiseSockError(api.WSAGetLastError(), kSockStartServByPortTemplate);
    int error = 0;
    buffer = AwaitLookup(task, std::move(buffer), error);
    if (error != 0 || !buffer) return {};
    const auto* service = reinterpret_cast<const servent*>(buffer.get());
    return service->s_name ? std::string(service->s_name) : std::string();
}

}  // namespace kdw

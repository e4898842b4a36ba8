// TSockCtrl: life of the component, its properties, its events and its window messages.
#include "win/net/sock_ctrl.h"

#include "win/net/application_errors.h"
#include "net/net_address.h"
#include "net/sock_error.h"
#include "win/net/sock_timeouts.h"
#include "win/net/sock_unit.h"
#include "win/net/stream_socket.h"
#include "win/net/winsock_api.h"

namespace kdw {

namespace {

// Longer address and port texts are cut silently, not refused: a text of 300 characters keeps its
// first 255.
constexpr size_t kPropertyTextMax = 255;

std::string Cut(std::string_view text) { return std::string(text.substr(0, kPropertyTextMax)); }

}  // namespace

TSockCtrl::TSockCtrl(TComponent* owner) : TComponent(owner), socketClass_(&TStreamSocket::Create) {
    // Read before this component registers itself, since the cleanup below needs to know whether
    // others were alive already.
    const bool first = LiveSockCtrlCount() == 0;
    window_ = CreateSockWindow(this);
    try {
        if (!window_) throw EKDWError("Unable to create the socket notification window");
        StartWinsock();
    } catch (...) {
        // No component exists: undo the window (and the class, when this was to be the first).
        if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        if (window_) DestroyWindow(window_);
        if (first) DestroySockWindow(nullptr);
        throw;
    }
    // Registration comes last, so a constructor that throws never enters the count of live
    // components.
    RegisterSockCtrl(this);
}

TSockCtrl::~TSockCtrl() {
    StopTimeOut();
    // The socket goes while the window and Winsock still exist; both are given up further down.
    socket_.reset();
    // Queued events must not outlive their component.
    ForgetDeferredEvents(this);
    HWND window = window_;
    const int left = UnregisterSockCtrl(this);
    if (left == 0) StopWinsock();
    DestroySockWindow(window);
    // This window may have been the one asked to replay the queue.
    if (left > 0 && !DeferredEvents().empty()) PostDrainToAnyWindow(nullptr);
}

// Fills exactly one of ipAddress_ and hostName_ and clears the other, so no value of an earlier
// address survives. No lookup happens here.
void TSockCtrl::SetAddress(std::string_view address) {
    address_ = Cut(address);
    if (IsDottedAddress(address_)) {
        ipAddress_ = address_;
        hostName_.clear();
    } else {
        hostName_ = address_;
        ipAddress_.clear();
    }
}

// Derives the number from a name or the name from a number, but looks up only once Winsock has
// started. A failed lookup raises nothing: it leaves an empty service name or port number 0.
void TSockCtrl::SetPort(std::string_view port) {
    port_ = Cut(port);
    if (IsNumericPort(port_)) {
        portNumber_ = NumericPortValue(port_);
        serviceName_.clear();
        try {
            // Port 0 (a listener on any free port) names no service: no lookup to wait for.
            if (WinsockStarted() && portNumber_ != 0) serviceName_ = LookupServiceByPort(portNumber_);
        } catch (const ESockError&) {
            serviceName_.clear();
        }
    } else {
        serviceName_ = port_;
        portNumber_ = 0;
        try {
            if (WinsockStarted()) portNumber_ = LookupServiceByName(port_);
        } catch (const ESockError&) {
            portNumber_ = 0;
        }
    }
}

TSocketBase* TSockCtrl::GetSocket() {
    if (!socket_) socket_ = socketClass_(this);
    return socket_.get();
}

std::string TSockCtrl::LocalHostName() {
    if (!WinsockStarted()) return {};
    // One byte more than gethostname may fill, so the text stays terminated even when the name is
    // cut.
    char name[256] = {0};
    if (WinsockAPI().gethostname(name, 255) != 0) return {};
    return name;
}

void TSockCtrl::StartTimeOut() {
    // Without a handler nothing is armed, so OnTimeOut has to be assigned before the wait starts.
    if (timeOut_ == 0 || !OnTimeOut) return;
    ArmTimeOut(*this);
}

void TSockCtrl::StopTimeOut() {
    if (!armed_) return;
    DisarmTimeOut(*this);
}

// Counts one step down per call and fires on reaching zero: from 3 left, the third call fires.
void TSockCtrl::TickTimeOut() {
    if (secondsLeft_ > 0) --secondsLeft_;
    if (secondsLeft_ != 0) return;
    // Disarmed before the handlers run, so a wait that one of them starts anew is kept.
    StopTimeOut();
    // A handler may destroy this component; the expired pointer then tells that no member may be
    // touched.
    const std::weak_ptr<const char> alive = life_;
    DoInfo(GetSocket(), siTimedOut);
    if (alive.expired()) return;
    DoTimeOut(socket_.get());
}

bool TSockCtrl::IsStaleReadEvent(TSocketBase& socket, const MSG& message) {
    // A read event carrying an error is never stale. One without is, when an earlier handler has
    // already taken the bytes.
    return WSAGETSELECTEVENT(message.lParam) == FD_READ && WSAGETSELECTERROR(message.lParam) == 0 &&
           socket.NothingWaiting();
}

void TSockCtrl::SocketClosed(TSocketBase* /*socket*/) { ForgetDeferredEvents(this); }

void TSockCtrl::DoDisconnect(TSocketBase* socket) {
    if (OnDisconnect) OnDisconnect(*this, socket);
}

void TSockCtrl::DoInfo(TSocketBase* socket, TSockInfo info) {
    if (OnInfo) OnInfo(*this, info, socket);
}

void TSockCtrl::DoRead(TSocketBase* socket) {
    if (OnRead) OnRead(*this, socket);
}

void TSockCtrl::DoWrite(TSocketBase* socket) {
    if (OnWrite) OnWrite(*this, socket);
}

void TSockCtrl::DoTimeOut(TSocketBase* socket) {
    const std::weak_ptr<const char> alive = life_;
    if (OnTimeOut) OnTimeOut(*this, socket);
    if (!alive.expired()) timedOut_ = true;
}

LRESULT TSockCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ApplicationTerminating() && message != WM_SOCKCLOSED) return DefWindowProcA(window_, message, wParam, lParam);
    try {
        switch (message) {
            case WM_SOCKSELECT: {
                const MSG copy{window_, message, wParam, lParam, 0, {0, 0}};
                // A non-empty queue defers too, even with no nesting left; otherwise a new event
                // would overtake older ones.
                if (SockNestCount() > 0 || !DeferredEvents().empty()) DeferredEvents().push_back({this, copy});
                else SocketEvent(copy);
                return 0;
            }
            case WM_SOCKCLOSED:
                SocketClosed(reinterpret_cast<TSocketBase*>(lParam));
                return 0;
            case WM_SOCKLOOKUP:
                asyncTask_ = reinterpret_cast<HANDLE>(wParam);
                asyncError_ = HIWORD(static_cast<DWORD>(lParam));
                // The library is done with this task's buffer if its wait had already ended.
                ReleaseLookupBuffer(asyncTask_);
                return 0;
            case WM_SOCKDRAIN:
                return 0;
            default:
                break;
        }
    } catch (...) {
        // An exception must not escape into the system code that called the window procedure.
        HandleApplicationException(this);
        return 0;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace kdw

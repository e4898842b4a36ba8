// Plain peers, message pumping and box answering for the transport tests.
#include "net_test_support.h"

#include <atomic>
#include <memory>

#include "core/library_version.h"
#include "own_windows.h"

namespace kdw::test {

namespace {

// Supplies blocking loopback sockets for the far end of a connection and keeps the testing
// thread's message queue moving meanwhile. A callback handed to CallbackWindow::Post travels as a
// heap pointer in a window message and runs when PumpUntil, or another message loop on that
// window's thread, dispatches it. WarningBoxAnswerer works on a thread of its own, so it is made
// before the call that may show a box and asked for the text afterwards.
constexpr UINT kRunCallback = WM_APP + 1;
constexpr const char* kCallbackClass = "KdwNetTestCallbacks";

}  // namespace

void StartPlainSockets() {
    static bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(1, 1), &data) == 0;
    }();
    (void)started;
}

PlainSocket& PlainSocket::operator=(PlainSocket&& o) noexcept {
    if (this != &o) {
        // Closes the socket held so far, then takes the other's; if o kept the handle, both
        // destructors would close it.
        Close();
        s_ = o.s_;
        o.s_ = INVALID_SOCKET;
    }
    return *this;
}

void PlainSocket::Close() {
    if (s_ != INVALID_SOCKET) ::closesocket(s_);
    s_ = INVALID_SOCKET;
}

bool PlainSocket::Connect(uint16_t port) {
    StartPlainSockets();
    // Drops any earlier connection, so one object can connect repeatedly. After a refused attempt
    // Valid() is false.
    Close();
    s_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s_ == INVALID_SOCKET) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = ::htons(port);
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    if (::connect(s_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        Close();
        return false;
    }
    return true;
}

bool PlainSocket::SendAll(const void* data, size_t count) {
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        // The cap keeps the length within an int: 150000 bytes go out as 65536, 65536 and 18928 if
        // each piece is taken whole. send may take less, so p and count move by n.
        const int n = ::send(s_, p, static_cast<int>(count > 65536 ? 65536 : count), 0);
        if (n <= 0) return false;
        p += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

std::string PlainSocket::ReceiveExactly(size_t count) {
    std::string out;
    char buf[65536];
    while (out.size() < count) {
        // Asks for no more than is still owed, so bytes beyond count stay in the socket for the
        // next read.
        const size_t want = count - out.size() < sizeof buf ? count - out.size() : sizeof buf;
        const int n = ::recv(s_, buf, static_cast<int>(want), 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

std::string PlainSocket::ReceiveAll() {
    std::string out;
    char buf[65536];
    for (;;) {
        const int n = ::recv(s_, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

PlainListener::PlainListener(int backlog) {
    StartPlainSockets();
    socket_ = PlainSocket(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; getsockname below reads the choice back.
    addr.sin_port = 0;
    addr.sin_addr.s_addr = ::inet_addr("127.0.0.1");
    ::bind(socket_.Handle(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(socket_.Handle(), backlog);
    int length = sizeof addr;
    ::getsockname(socket_.Handle(), reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ::ntohs(addr.sin_port);
}

PlainSocket PlainListener::Accept() { return PlainSocket(::accept(socket_.Handle(), nullptr, nullptr)); }

bool PumpUntil(const std::function<bool()>& done, DWORD guardMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives
        // 0x20, or 32 ms.
        if (GetTickCount() - start > guardMs) return false;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // Waits 10 ms at most, because done() may depend on another thread that posts nothing
            // here.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
    return true;
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

CallbackWindow::CallbackWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kCallbackClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kCallbackClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

CallbackWindow::~CallbackWindow() {
    // Callbacks still queued are dropped with the window.
    MSG msg;
    // Destroying the window would discard these messages without freeing the functions they point
    // to. Must run on the thread that made the window, which alone can take its messages and
    // destroy it.
    while (PeekMessageA(&msg, window_, kRunCallback, kRunCallback, PM_REMOVE))
        delete reinterpret_cast<std::function<void()>*>(msg.lParam);
    DestroyWindow(window_);
}

void CallbackWindow::Post(std::function<void()> callback) {
    PostMessageA(window_, kRunCallback, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(callback))));
}

LRESULT CALLBACK CallbackWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunCallback) {
        // Takes over the function Post allocated, so it is freed even if the callback throws.
        std::unique_ptr<std::function<void()>> callback(reinterpret_cast<std::function<void()>*>(lParam));
        (*callback)();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

namespace {

// A warning box: a static text, an OK button and none of the progress dialog's controls.
bool IsWarningBox(HWND dialog) { return GetDlgItem(dialog, 100) == nullptr && GetDlgItem(dialog, IDOK) != nullptr; }

}  // namespace

HWND FindDialogWithChild(int childId) {
    return FindOwnDialog(WizardCaption(), [childId](HWND dialog) { return GetDlgItem(dialog, childId) != nullptr; });
}

WarningBoxAnswerer::WarningBoxAnswerer() {
    thread_ = std::thread([this] {
        text_ = "(no box)";
        if (HWND box = WaitForOwnDialog(WizardCaption(), IsWarningBox, 1200)) {
            // Read before OK is posted, since the answer makes the box go away.
            text_ = MessageBoxText(box);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    });
}

WarningBoxAnswerer::~WarningBoxAnswerer() { Result(); }

std::string WarningBoxAnswerer::Result() {
    // A thread can be joined only once, yet the destructor calls this again after a test has. The
    // join also makes text_ complete before it is read.
    if (!joined_) {
        thread_.join();
        joined_ = true;
    }
    return text_;
}

}  // namespace kdw::test

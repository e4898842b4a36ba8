// Test support for the transport tests: plain blocking peers on 127.0.0.1 (the test's own,
// through ws2_32 directly), a message pump that waits for a condition, a window that runs
// posted callbacks, and a helper that answers the library's warning box.
#pragma once

#include <windows.h>
#include <winsock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "closed_port.h"
#include "net/sock_error.h"

namespace kdw::test {

// Starts ws2_32 for the test's own peers once per process.
void StartPlainSockets();

// A blocking socket of the test's own.
class PlainSocket {
public:
    PlainSocket() = default;
    explicit PlainSocket(SOCKET s) : s_(s) {}
    ~PlainSocket() { Close(); }
    PlainSocket(PlainSocket&& o) noexcept : s_(o.s_) { o.s_ = INVALID_SOCKET; }
    PlainSocket& operator=(PlainSocket&& o) noexcept;
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    bool Valid() const { return s_ != INVALID_SOCKET; }
    SOCKET Handle() const { return s_; }
    void Close();
    // Connects to 127.0.0.1:port; false when refused.
    bool Connect(uint16_t port);
    // Sends everything; false on failure.
    bool SendAll(const void* data, size_t count);
    bool SendAll(const std::string& text) { return SendAll(text.data(), text.size()); }
    // Reads exactly count bytes (less only when the peer closes or fails).
    std::string ReceiveExactly(size_t count);
    // Reads until the peer closes.
    std::string ReceiveAll();

private:
    SOCKET s_ = INVALID_SOCKET;
};

// A listening socket on 127.0.0.1 at a free port chosen by the system.
class PlainListener {
public:
    explicit PlainListener(int backlog = 5);
    uint16_t Port() const { return port_; }
    PlainSocket Accept();

private:
    PlainSocket socket_;
    uint16_t port_ = 0;
};

// Runs the message loop until done() is true; false if that did not happen within the guard
// time (a hang guard for a clear failure message, not a speed check).
bool PumpUntil(const std::function<bool()>& done, DWORD guardMs = 60000);

// Runs the message loop for a while (lets posted messages arrive).
void PumpFor(DWORD ms);

// A message-only window that runs callbacks posted to it, in order, on the thread that made it.
class CallbackWindow {
public:
    CallbackWindow();
    ~CallbackWindow();
    void Post(std::function<void()> callback);

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND window_ = nullptr;
};

// The text of a visible warning box titled with the wizard caption, answered with OK by a
// helper thread. Waits for the box in a thread of its own; Result() joins it.
class WarningBoxAnswerer {
public:
    WarningBoxAnswerer();
    ~WarningBoxAnswerer();
    // The box's text, or "(no box)" when none appeared within the guard time.
    std::string Result();

private:
    std::thread thread_;
    std::string text_;
    bool joined_ = false;
};

// The message of the ESockError the call raises, or "<no ESockError>".
template <class Fn>
std::string SockErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const ESockError& e) {
        return e.what();
    }
    return "<no ESockError>";
}

// A visible dialog titled with the wizard caption that holds a child with this id.
HWND FindDialogWithChild(int childId);

}  // namespace kdw::test

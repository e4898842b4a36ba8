// A port of 127.0.0.1 that refuses every connection for as long as the test holds it.
#pragma once

#include <cstdint>

namespace kdw::test {

// Binds a socket of its own at a port the system chooses and never listens on it, so that a
// connection there is refused, and no other program can take the port while the test runs (a
// port that was only bound and let go can be handed to someone else at once).
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    // The port; 0 when no socket could be bound.
    uint16_t Port() const { return port_; }

private:
    uintptr_t socket_;
    uint16_t port_ = 0;
};

}  // namespace kdw::test

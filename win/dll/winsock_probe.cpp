// Probing the socket library the way the transport uses it: a net client component can be
// created (which binds WSOCK32.DLL from the system directory and starts it) and released.
#include "win/dll/winsock_probe.h"

#include <exception>

#include "win/net/net_client.h"

namespace kdw {

bool WinsockAvailable() {
    try {
        TKDGNetClient client;
        return true;
    } catch (const std::exception&) {
        // The library is missing or does not start: the host is told "no", not an error.
        return false;
    }
}

}  // namespace kdw

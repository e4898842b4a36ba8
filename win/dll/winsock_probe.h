// Whether the Windows socket library can be used on this machine.
#pragma once

namespace kdw {

// Creates and releases a net client component; false when the socket library cannot be used.
bool WinsockAvailable();

}  // namespace kdw

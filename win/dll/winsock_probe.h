// Whether the Windows socket library can be used on this machine.
#pragma once

namespace kdw {

// Loads WSOCK32.DLL from the system directory, starts and shuts it down again.
bool WinsockAvailable();

}  // namespace kdw

// Random bytes from the system's cryptographic source, for order keys.
#pragma once

#include <cstdint>
#include <span>

namespace kdw {

// Fills `bytes` through BCryptGenRandom (bcrypt.dll from the system folder, bound at run time so
// that the DLL still loads where it is missing), or RtlGenRandom on systems before it. Raises
// EKDWError when neither is there.
void FillSystemRandom(std::span<uint8_t> bytes);

}  // namespace kdw

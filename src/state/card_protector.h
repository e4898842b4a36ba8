// Seals the card fields of the stored payment record for the current user, so that no file the
// library writes holds them in the clear. The DLL implements it with the platform's per-user
// data protection; tests implement it with fakes.
#pragma once

#include <cstdint>
#include <vector>

namespace kdw {

// Mixed into every seal, so that a blob made for some other purpose of the same user does not open.
inline constexpr const char* kCardProtectionEntropy = "Kdw32 card fields v1";

class CardProtector {
public:
    virtual ~CardProtector() = default;
    // An opaque blob that only the current user can open. Raises EKDWError when sealing is not
    // possible; the state is then not saved (card data is never written in the clear instead).
    virtual std::vector<uint8_t> Protect(const std::vector<uint8_t>& plain) = 0;
    // The sealed bytes. Raises EKDWError when the blob cannot be opened (another user, another
    // machine, damage); the loader then clears the card fields and keeps the rest of the state.
    virtual std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& blob) = 0;
};

}  // namespace kdw

// The envelope of a stored state: a header in the clear (magic, format version, nonce, body
// length), then the body and the digest of header and body, enciphered together under a key
// derived from the build's state key and the nonce.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "state/state_layout.h"

namespace kdw {

// A stored state that cannot be used. Reason() is the short why, for messages that name files.
class EStateDamaged : public EKDWError {
public:
    explicit EStateDamaged(const std::string& reason);
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// A nonce that differs from save to save (drawn from the platform's random source).
uint64_t FreshStateNonce();

// The file bytes for a plain body. Raises EKDWError for a body above the format's limit.
std::vector<uint8_t> SealStateEnvelope(const std::vector<uint8_t>& body, uint64_t nonce,
                                       uint16_t formatVersion = state_layout::kFormatVersion);

// The plain body of a file and its format version; raises EStateDamaged for a wrong magic, a
// format this build cannot read, a file cut short or too long, or contents that do not match
// their digest.
std::vector<uint8_t> OpenStateEnvelope(const std::vector<uint8_t>& file, uint16_t* formatVersion = nullptr);

}  // namespace kdw

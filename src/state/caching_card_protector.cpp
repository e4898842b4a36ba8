// The card protector that reuses the blob of unchanged card fields.
#include "state/caching_card_protector.h"

#include "common/secure_wipe.h"

namespace kdw {

std::vector<uint8_t> CachingCardProtector::Protect(const std::vector<uint8_t>& plain) {
    // Without known_, an empty input before the first seal would equal the empty plain_ and get an
    // empty blob back.
    if (known_ && plain == plain_) return blob_;
    std::vector<uint8_t> blob = inner_.Protect(plain);
    // Reached only when sealing succeeded, so a failure leaves the earlier pair in place.
    remember(plain, blob);
    return blob;
}

std::vector<uint8_t> CachingCardProtector::Unprotect(const std::vector<uint8_t>& blob) {
    if (known_ && blob == blob_) return plain_;
    std::vector<uint8_t> plain = inner_.Unprotect(blob);
    remember(plain, blob);
    return plain;
}

void CachingCardProtector::Forget() {
    SecureWipe(plain_);
    SecureWipe(blob_);
    known_ = false;
}

void CachingCardProtector::remember(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& blob) {
    // Wiped before the assignment, which may free the old buffer.
    SecureWipe(plain_);
    plain_ = plain;
    blob_ = blob;
    known_ = true;
}

}  // namespace kdw

// Remembers the last sealed card fields and their blob, so that saving a state whose card fields
// did not change reuses the blob instead of sealing again. The state is saved after every change
// and once more while the library unloads, when the platform's sealing call is best avoided.
#pragma once

#include <cstdint>
#include <vector>

#include "state/card_protector.h"

namespace kdw {

class CachingCardProtector : public CardProtector {
public:
    // `inner` must outlive this object.
    explicit CachingCardProtector(CardProtector& inner) : inner_(inner) {}

    std::vector<uint8_t> Protect(const std::vector<uint8_t>& plain) override;
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& blob) override;

private:
    void remember(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& blob);

    CardProtector& inner_;
    bool known_ = false;
    std::vector<uint8_t> plain_;
    std::vector<uint8_t> blob_;
};

}  // namespace kdw

// Remembers the last sealed card fields and their blob, so that saving a state whose card fields
// did not change reuses the blob instead of sealing again. The state is saved after every change
// and once more while the library unloads, when the platform's sealing call is best avoided.
// What it remembers is wiped once no stored state holds card fields any more (the order ended)
// and when it goes.
#pragma once

#include <cstdint>
#include <vector>

#include "state/card_protector.h"

namespace kdw {

class CachingCardProtector : public CardProtector {
public:
    // `inner` must outlive this object.
    explicit CachingCardProtector(CardProtector& inner) : inner_(inner) {}
    ~CachingCardProtector() override { Forget(); }
    CachingCardProtector(const CachingCardProtector&) = delete;
    CachingCardProtector& operator=(const CachingCardProtector&) = delete;

    std::vector<uint8_t> Protect(const std::vector<uint8_t>& plain) override;
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& blob) override;
    // Wipes the remembered card fields and blob; the next Protect seals again.
    void Forget();

private:
    void remember(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& blob);

    CardProtector& inner_;
    bool known_ = false;
    std::vector<uint8_t> plain_;
    std::vector<uint8_t> blob_;
};

}  // namespace kdw

// Card fields sealed for the current Windows user with the platform's data protection
// (CryptProtectData): only the same user on the same machine can open them again.
#pragma once

#include "state/card_protector.h"

namespace kdw {

class DpapiCardProtector : public CardProtector {
public:
    std::vector<uint8_t> Protect(const std::vector<uint8_t>& plain) override;
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& blob) override;
};

}  // namespace kdw

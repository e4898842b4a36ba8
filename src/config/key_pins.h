// Pins of server keys, as the configuration carries them: the SHA-256 digest of a server
// certificate's SubjectPublicKeyInfo, 32 bytes each, in a field of a fixed number of slots. An
// all-zero slot holds no pin.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kdw {

constexpr size_t kKeyPinSize = 32;
using KeyPin = std::array<uint8_t, kKeyPinSize>;
using KeyPins = std::vector<KeyPin>;

}  // namespace kdw

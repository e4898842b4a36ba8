// A server key's pin from the 64 hexadecimal digits the test scripts hand over (openssl's
// SHA-256 of the key), for the tests and benchmarks that configure pinned TLS.
#pragma once

#include <cstdint>
#include <string>

#include "config/key_pins.h"

namespace kdw::test {

// Zeros where the digits run out.
inline KeyPin PinFromDigits(const std::string& digits) {
    KeyPin pin{};
    for (size_t i = 0; i < pin.size() && 2 * i + 1 < digits.size(); ++i)
        pin[i] = static_cast<uint8_t>(std::stoul(digits.substr(2 * i, 2), nullptr, 16));
    return pin;
}

}  // namespace kdw::test

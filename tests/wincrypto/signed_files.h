// What with_signed_files.sh hands the tests: paths and hexadecimal keys and signatures in the
// environment.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace kdw::test {

inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// 128 hexadecimal digits to 64 bytes; nullopt for anything else.
inline std::optional<std::array<uint8_t, 64>> FromHex(const std::string& text) {
    std::array<uint8_t, 64> bytes{};
    if (text.size() != 2 * bytes.size()) return std::nullopt;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

}  // namespace kdw::test

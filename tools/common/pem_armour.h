// PEM armour: DER bytes as base64 lines between "-----BEGIN label-----" and "-----END label-----",
// written and read by the system's cryptographic library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kdw::signing {

// The bytes armoured under `label`, in lines of 64 characters, ending with a line end.
std::string ArmourPem(std::string_view label, const std::vector<uint8_t>& der);

// The label and bytes of the first PEM block of `text`; text around the block is ignored.
// nullopt when there is no complete block or its base64 is damaged.
struct PemBlock {
    std::string Label;
    std::vector<uint8_t> Der;
};
std::optional<PemBlock> UnarmourPem(std::string_view text);

}  // namespace kdw::signing

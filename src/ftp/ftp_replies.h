// Readers of the FTP replies that carry numbers the download acts on: the passive-mode
// replies 229 and 227 and the size reply 213. Each gives nothing for a reply it cannot read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kdw {

// The port of an extended passive reply, "229 text (|||port|)": any delimiter from '!' to '~'
// stands for "|"; the port is 1 to 65535.
std::optional<uint16_t> ExtendedPassivePort(std::string_view line);

// The address and port of a passive reply, "227 text (h1,h2,h3,h4,p1,p2)" (the parentheses may
// be missing): six numbers of 0 to 255, the port (p1 * 256 + p2) not 0.
struct PassiveAddress {
    std::string Host;  // dotted, as the server named it
    uint16_t Port = 0;
};
std::optional<PassiveAddress> PassiveAddressOf(std::string_view line);

// The size of a size reply, "213 digits"; nothing when it holds anything else.
std::optional<uint64_t> SizeOf(std::string_view line);

}  // namespace kdw

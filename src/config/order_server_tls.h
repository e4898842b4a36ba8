// Whether orders and version checks go over TLS, and the pins the servers' keys are checked
// against: the vendor's choice in the configuration.
#pragma once

#include <optional>

#include "config/config_file.h"

namespace kdw {

// The pins when OrderTls is set, nullopt for plain connections. Any value but 0 means TLS: a
// value this build does not know is never read as plain text. TLS without a pin (a file not
// made by kdwcfg) trusts no server.
inline std::optional<KeyPins> OrderServerPins(const ConfigFile& config) {
    if (config.Number(ConfigField::OrderTls) == 0) return std::nullopt;
    return config.Pins(ConfigField::ServerKeyPins);
}

}  // namespace kdw

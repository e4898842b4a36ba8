// TTlsTrust: whom a secured connection trusts. Either the server's key is one of the pins, or
// the system's certificate check finds a valid chain for the host name.
#pragma once

#include <string>

#include "config/key_pins.h"

namespace kdw {

struct TTlsTrust {
    enum TKind { tkPins, tkSystemChain };
    TKind Kind = tkPins;
    KeyPins Pins;          // tkPins: the SHA-256 digests of the keys trusted
    std::string HostName;  // tkSystemChain: the name the certificate must be valid for

    static TTlsTrust OneOfPins(KeyPins pins) { return {tkPins, std::move(pins), {}}; }
    static TTlsTrust SystemChain(std::string hostName) { return {tkSystemChain, {}, std::move(hostName)}; }
};

}  // namespace kdw

// The limits that keep one client from holding orderd down, each set by a flag of its own.
#pragma once

#include <chrono>
#include <cstddef>

namespace orderd {

struct ServerLimits {
    size_t maxConnections = 256;  // open connections in all
    size_t maxPerAddress = 16;    // open connections from one client address
    // From a token's first byte (the first token's: from connect) to its complete header, and
    // from the header to the token's last byte.
    std::chrono::seconds headerDeadline{10};
    std::chrono::seconds bodyDeadline{30};
    // Between tokens, once the replies are written; polling clients ask every 2 seconds.
    std::chrono::seconds idleLimit{120};
};

}  // namespace orderd

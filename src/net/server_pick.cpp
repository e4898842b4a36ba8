// One step of a 32-bit linear congruential generator, scaled to the range by the high half of
// a 64-bit product so that every index is equally likely up to rounding.
#include "net/server_pick.h"

namespace kdw {

size_t PickServerIndex(uint32_t seed, size_t count) {
    const uint32_t next = seed * 0x08088405u + 1u;
    return static_cast<size_t>((static_cast<uint64_t>(next) * static_cast<uint64_t>(count)) >> 32);
}

}  // namespace kdw

// The random choice of the next server from the remaining ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kdw {

// An index from 0 to count-1, spread evenly over the range, from a generator seeded with the
// given value (the connection routines seed it with the tick count). count must be above 0.
size_t PickServerIndex(uint32_t seed, size_t count);

}  // namespace kdw

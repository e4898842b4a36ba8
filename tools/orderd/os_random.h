// The random source of references, NetStamps and proof-of-purchase codes: the operating system's
// (getentropy), so that an order of one's own tells nothing of another's, as numbers from one
// generator seeded once would.
#pragma once

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace orderd {

// A uniform random bit generator for the standard distributions.
class OsRandom {
public:
    using result_type = uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }

    result_type operator()() {
        if (next_ == buffer_.size()) Refill();
        return buffer_[next_++];
    }

private:
    void Refill() {
        // getentropy gives at most 256 bytes a call: the whole buffer.
        static_assert(sizeof(buffer_) <= 256);
        if (::getentropy(buffer_.data(), sizeof buffer_) != 0)
            throw std::runtime_error("the system's random source cannot be read");
        next_ = 0;
    }

    std::array<result_type, 32> buffer_{};
    size_t next_ = buffer_.size();
};

}  // namespace orderd

// A small tag-length-value walker over DER: enough for keys and certificates (lengths up to
// 65535 bytes), shared by the tools' key files and the certificate key of the key pins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kdw {

// One element of DER: its tag and contents.
struct DerElement {
    uint8_t Tag = 0;
    std::vector<uint8_t> Contents;
};

class DerReader {
public:
    explicit DerReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ == bytes_.size(); }
    // Where the next element starts: the caller slices whole encoded elements with it.
    size_t Position() const { return at_; }

    std::optional<DerElement> Next() {
        if (bytes_.size() - at_ < 2) return std::nullopt;
        DerElement e;
        e.Tag = bytes_[at_++];
        size_t length = bytes_[at_++];
        if (length & 0x80) {
            const size_t count = length & 0x7F;
            if (count == 0 || count > 2 || bytes_.size() - at_ < count) return std::nullopt;
            length = 0;
            for (size_t i = 0; i < count; ++i) length = (length << 8) | bytes_[at_++];
        }
        if (bytes_.size() - at_ < length) return std::nullopt;
        e.Contents.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                          bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + length));
        at_ += length;
        return e;
    }

    // The next element if it has this tag; nullopt (and nothing consumed) otherwise.
    std::optional<DerElement> Take(uint8_t tag) {
        const size_t start = at_;
        std::optional<DerElement> e = Next();
        if (!e || e->Tag != tag) {
            at_ = start;
            return std::nullopt;
        }
        return e;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

}  // namespace kdw

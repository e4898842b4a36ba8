// Wiping through a volatile pointer: every store is a side effect the compiler must keep.
#include "common/secure_wipe.h"

namespace kdw {

void SecureWipe(void* data, size_t size) {
    volatile uint8_t* at = static_cast<volatile uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) at[i] = 0;
}

void SecureWipe(std::string& text) {
    text.resize(text.capacity());  // within the capacity: the same buffer
    SecureWipe(text.data(), text.size());
    text.clear();
}

void SecureWipe(std::vector<uint8_t>& bytes) {
    bytes.resize(bytes.capacity());
    SecureWipe(bytes.data(), bytes.size());
    bytes.clear();
}

}  // namespace kdw

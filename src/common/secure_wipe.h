// Overwrites memory that held card data before it is given back, in a way the compiler cannot
// leave out as a store nobody reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kdw {

void SecureWipe(void* data, size_t size);
// Overwrites every byte the buffer owns (its spare capacity too) and empties it.
void SecureWipe(std::string& text);
void SecureWipe(std::vector<uint8_t>& bytes);

}  // namespace kdw

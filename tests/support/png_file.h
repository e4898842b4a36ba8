// Writes a 24-bit RGB image as a PNG file (stored, uncompressed deflate): enough for test artifacts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kdw::test {

// `rgb` holds width * height pixels, three bytes each, rows from the top.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace kdw::test

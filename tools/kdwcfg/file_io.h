// Whole-file reading and all-or-nothing writing for the set-up tool.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kdw::kdwcfg {

// A file that could not be read or written; the message names the file and the reason.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Writes a temporary file beside `path` and renames it over `path`, so readers see either the
// old file or the complete new one; on any failure the temporary file is removed and `path`
// is untouched.
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kdw::kdwcfg

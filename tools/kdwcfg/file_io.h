// Whole-file reading and all-or-nothing writing for the set-up tool.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Writes a file that must not exist yet, complete or not at all; it never replaces a file that
// is already there (not even one that appears while it writes). With `ownerOnly` only the
// file's owner may read or write it, from its creation on.
void WriteNewFile(const std::string& path, std::string_view bytes, bool ownerOnly);

}  // namespace kdw::kdwcfg

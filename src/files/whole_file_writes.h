// Writing whole files through the file layer: durably, and in place of an existing file so that
// a reader finds either the old file or the whole new one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_layer.h"

namespace kdw {

// Creates or empties `path`, writes every byte (going on after short writes), flushes and closes.
void WriteDurably(FileLayer& files, const std::string& path, const std::vector<uint8_t>& bytes);

// Puts `bytes` in place of `path`: written durably beside it as `path`.new, then moved over it
// in one step. When a step fails, `path` is left as it was, the part file is removed as far as
// possible and the failure is raised.
void ReplaceWhole(FileLayer& files, const std::string& path, const std::vector<uint8_t>& bytes);

// The lines of a text file, or nothing when it does not exist.
std::optional<std::vector<std::string>> ReadTextLines(FileLayer& files, const std::string& path);

// Lines each ended by CR LF.
std::vector<uint8_t> CrLfText(const std::vector<std::string>& lines);

}  // namespace kdw

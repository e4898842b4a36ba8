// Writing a file that must not exist yet on Windows, optionally readable by its owner only.
#pragma once

#include <string>
#include <string_view>

namespace kdw::kdwcfg {

// As WriteNewFile: a temporary file beside `path`, created with its final access rights (with
// `ownerOnly` a protected access list that admits the current user alone), then moved to `path`
// without replacing anything. Throws EFileError naming the file and the reason.
void WriteNewWindowsFile(const std::string& path, std::string_view bytes, bool ownerOnly);

}  // namespace kdw::kdwcfg

// The command-line help of the set-up tool.
#pragma once

#include <string>

namespace kdw::kdwcfg {

std::string UsageText();
// Usage, the commands, the TOML source schema and every field of [record].
std::string HelpText();

}  // namespace kdw::kdwcfg

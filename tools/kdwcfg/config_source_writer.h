// Writing the content of a configuration file as a TOML set-up source.
#pragma once

#include <string>

#include "config/config_file.h"

namespace kdw::kdwcfg {

// A UTF-8 TOML source that ReadConfigSource turns back into the same content: every field of
// the fixed record, every text block, country, module, option record and sales item. A country
// block that is not in "<Id>,<Name>" form is kept line by line as CountryLines.
std::string WriteConfigSource(const ConfigFile& config);

}  // namespace kdw::kdwcfg

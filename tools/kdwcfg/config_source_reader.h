// Reading a TOML set-up source into the content of a configuration file.
#pragma once

#include <string>
#include <string_view>

#include "config/config_file.h"

namespace kdw::kdwcfg {

// Source texts are UTF-8 and become Windows-1252. Every mistake raises ESourceError
// "FILE:LINE: FIELD: reason" (TOML syntax errors "FILE:LINE:COLUMN: ..."): unknown keys and
// tables, wrong types, texts longer than their field, numbers out of range, too many records.
ConfigFile ReadConfigSource(std::string_view source, const std::string& fileName);

}  // namespace kdw::kdwcfg

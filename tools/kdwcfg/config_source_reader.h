// Reading a TOML set-up source into the content of a configuration file.
#pragma once

#include <string>
#include <string_view>

#include "config/config_file.h"

namespace kdw::kdwcfg {

// What a source must hold: a whole product's configuration (what `build` makes), or only some of
// it (a price list, whose names and passwords live elsewhere).
enum class SourceScope { WholeProduct, Part };

// Source texts are UTF-8 and become Windows-1252. Every mistake raises ESourceError
// "FILE:LINE: FIELD: reason" (TOML syntax errors "FILE:LINE:COLUMN: ..."): a file not in UTF-8,
// unknown keys and tables, wrong types, texts longer than their field, numbers out of range, too
// many records, references to items or modules that do not exist, prices that are no whole cents,
// and, for a whole product, names and passwords left out or empty.
ConfigFile ReadConfigSource(std::string_view source, const std::string& fileName,
                            SourceScope scope = SourceScope::WholeProduct);

}  // namespace kdw::kdwcfg

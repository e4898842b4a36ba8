// Library file names: extension rule and case-blind comparison.
#include "net/winsock_name.h"

#include "common/text.h"

namespace kdw {

std::string NormalizeWinsockDllName(std::string_view name) {
    std::string stored(name);
    if (stored.empty()) return stored;
    const std::string file = ExtractFileName(stored);
    if (file.find('.') == std::string::npos) stored += ".DLL";
    return stored;
}

bool SameDllName(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

}  // namespace kdw

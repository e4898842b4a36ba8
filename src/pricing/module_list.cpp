// Building and looking up the module list.
#include "pricing/module_list.h"

namespace kdw {

// Rebuilds the list from the configured records in their order, reducing each record's flags to
// bit 0x10; lookups then scan it and return the first matching number.
void ModuleList::Load(const std::vector<ModuleRecord>& records) {
    entries_.clear();
    for (const ModuleRecord& r : records)
        entries_.push_back({r.name, TModuleName{r.number, static_cast<uint8_t>((r.flags & 0x10) ? 1 : 0)}});
}

std::optional<std::string> ModuleList::NameOf(uint8_t number) const {
    for (const ModuleEntry& e : entries_)
        if (e.module.number == number) return e.name;
    return std::nullopt;
}

}  // namespace kdw

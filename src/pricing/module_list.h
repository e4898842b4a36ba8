// The product's separately sold modules, as configured.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config_file.h"

namespace kdw {

struct TModuleName {
    uint8_t number = 0;  // 0..63
    uint8_t flag = 0;    // 1 when the module's option flags carry bit 0x10
};

struct ModuleEntry {
    std::string name;
    TModuleName module;
};

class ModuleList {
public:
    void Load(const std::vector<ModuleRecord>& records);
    void Clear() { entries_.clear(); }
    const std::vector<ModuleEntry>& Entries() const { return entries_; }
    std::optional<std::string> NameOf(uint8_t number) const;

private:
    std::vector<ModuleEntry> entries_;
};

}  // namespace kdw

// The demo's sale starts as a new customer's would: with no state saved by an earlier run.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "kdw32_loader.h"
#include "state/state_location.h"
#include "state_reading.h"

namespace kdw::demo {

// Deletes the state (and its backup copy) that the DLL keeps for this program and the product
// the configuration `configName` beside it names. Call it before KDW_APP_Initialize.
inline void ForgetEarlierRuns(const std::string& configName) {
    std::ifstream in(test::ProgramDirectory() + configName, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string product;
    try {
        product = DecodeConfigFile(std::move(bytes), BuildConfigKey()).Text(ConfigField::ProductName);
    } catch (const std::exception&) {
        return;  // KDW_APP_Initialize will say what is wrong with the file
    }
    char exe[MAX_PATH];
    const std::string exePath(exe, GetModuleFileNameA(nullptr, exe, MAX_PATH));
    for (const std::string& path : StateFileCandidates(test::AppDataFolder(), product, exePath)) {
        DeleteFileA(path.c_str());
        DeleteFileA((path + ".bak").c_str());
    }
}

}  // namespace kdw::demo

// Configuration files beside the test program, where the library looks for them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/config_file.h"
#include "kdw32_loader.h"

namespace kdw::test {

// Writes `name` in the test program's directory whole or not at all: tests run in parallel
// and share the directory.
inline void WriteBeside(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = ProgramDirectory() + name;
    const std::string temp = path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << temp;
    }
    ASSERT_TRUE(MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) << path;
}

// The configuration as `name`.CFG, enciphered with this build's key.
inline void WriteConfig(const ConfigFile& config, const std::string& name) {
    WriteBeside(name + ".CFG", EncodeConfigFile(config, BuildConfigKey()));
}

}  // namespace kdw::test

// What the wizard needs from the machine it runs on: the host program's directory and its
// files. The DLL implements it with the Windows API; tests implement it over a temporary folder.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/time_stamps.h"

namespace kdw {

class HostEnvironment {
public:
    virtual ~HostEnvironment() = default;
    // Directory of the host program's executable, with its trailing separator.
    virtual std::string ApplicationDirectory() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // The whole file; raises EKDWError with a message naming the path when it cannot be read.
    virtual std::vector<uint8_t> ReadFile(const std::string& path) = 0;
    // The local wall-clock date and time.
    virtual CalendarTime LocalNow() = 0;
    // Fills `bytes` from the system's cryptographic random source; raises EKDWError when there
    // is none.
    virtual void FillRandom(std::span<uint8_t> bytes) = 0;
};

}  // namespace kdw

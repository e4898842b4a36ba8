// The host environment of the DLL: the host program's directory and its files, through Win32.
#pragma once

#include <memory>

#include "core/host_environment.h"
#include "state/state_store.h"

namespace kdw {

class WinHostEnvironment : public HostEnvironment {
public:
    std::string ApplicationDirectory() override;
    bool FileExists(const std::string& path) override;
    std::vector<uint8_t> ReadFile(const std::string& path) override;
    CalendarTime LocalNow() override;
    void FillRandom(std::span<uint8_t> bytes) override;
};

std::unique_ptr<HostEnvironment> MakeWinHostEnvironment();
std::unique_ptr<StateStore> MakeWinStateStore();

}  // namespace kdw

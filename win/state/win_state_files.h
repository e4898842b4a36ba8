// The state store's directory operations on Windows files: written through, flushed, and
// replaced in one step by MoveFileExA.
#pragma once

#include "state/state_files.h"

namespace kdw {

class WinStateFiles : public StateFiles {
public:
    bool Exists(const std::string& path) override;
    std::optional<std::vector<uint8_t>> Read(const std::string& path) override;
    void WriteDurably(const std::string& path, const std::vector<uint8_t>& bytes) override;
    void Replace(const std::string& from, const std::string& to) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void MakeDirectory(const std::string& path) override;
};

}  // namespace kdw

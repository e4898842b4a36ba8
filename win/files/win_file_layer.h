// The file layer on Windows files: written through, flushed, replaced in one step by
// MoveFileExA, locks held as files opened for no one else; momentary refusals (a virus
// scanner or indexer holding a new file) are retried a few times.
#pragma once

#include "files/file_layer.h"

namespace kdw {

class WinFileLayer : public FileLayer {
public:
    bool Exists(const std::string& path) override;
    std::optional<std::vector<uint8_t>> Read(const std::string& path) override;
    std::unique_ptr<Writer> Create(const std::string& path) override;
    void Replace(const std::string& from, const std::string& to) override;
    void Rename(const std::string& from, const std::string& to) override;
    void Remove(const std::string& path) override;
    void MakeDirectory(const std::string& path) override;
    std::unique_ptr<Lock> LockFile(const std::string& path) override;
};

}  // namespace kdw

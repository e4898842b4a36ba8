// The file a download writes: it grows beside its final name and takes that name only once it
// arrived whole, so a broken or refused download never replaces the file that was there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kdw {

class FtpLocalFile {
public:
    explicit FtpLocalFile(std::string finalPath);
    // Deletes a file that was neither kept nor discarded.
    ~FtpLocalFile();
    FtpLocalFile(const FtpLocalFile&) = delete;
    FtpLocalFile& operator=(const FtpLocalFile&) = delete;

    const std::string& FinalPath() const { return finalPath_; }
    // Where the bytes go until Keep: the final path with ".part" added.
    const std::string& PartPath() const { return partPath_; }

    // Each raises EKDWError with a message that names the file and the system's reason.
    void Create();
    void Write(std::span<const uint8_t> bytes);
    // Writes what is buffered and closes the file; it stays under its part name.
    void Close();
    // Closes it and moves it to its final name, replacing a file there.
    void Keep();
    // Closes and deletes it; never raises.
    void Discard() noexcept;

private:
    void Flush();

    std::string finalPath_;
    std::string partPath_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::vector<uint8_t> buffer_;  // bytes not yet written, up to one block
    bool exists_ = false;          // the part file is on disk
};

}  // namespace kdw

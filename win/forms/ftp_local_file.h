// The file a download writes: it grows beside its final name and takes that name only once it
// arrived whole and passed its check, so a broken or refused download never replaces the file
// that was there. It stays open, shared with nobody, from its creation to its move, so the file
// that is checked is the file that is moved.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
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
    // Writes what is buffered, lets `accept` read the file through its open handle (from any
    // position; null accepts every file) and, when it accepts, moves the file to its final
    // name, replacing a file there, and closes it. A refused file is deleted: false.
    bool Keep(const std::function<bool(HANDLE)>& accept);
    // Closes and deletes it; never raises.
    void Discard() noexcept;

private:
    void Flush();
    void MoveIntoPlace();

    std::string finalPath_;
    std::string partPath_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::vector<uint8_t> buffer_;  // bytes not yet written, up to one block
    bool exists_ = false;          // the part file is on disk
};

}  // namespace kdw

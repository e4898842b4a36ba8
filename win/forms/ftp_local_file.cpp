// The downloaded file under its part name, buffered in blocks, and its move into place.
#include "win/forms/ftp_local_file.h"

#include <utility>

#include "common/format.h"
#include "common/kdw_error.h"
#include "win/files/rename_open_file.h"
#include "win/files/win_error_text.h"

namespace kdw {

namespace {

// Pieces of a few hundred bytes arrive many thousand times a second; the disk sees blocks.
constexpr size_t kWriteBlock = 64 * 1024;

[[noreturn]] void Raise(const char* action, const std::string& path) {
    throw EKDWError(Format("The downloaded file %s could not be %s:|%s",
                           {path, std::string(action), WinErrorText(GetLastError())}));
}

}  // namespace

FtpLocalFile::FtpLocalFile(std::string finalPath) : finalPath_(std::move(finalPath)), partPath_(finalPath_ + ".part") {
    buffer_.reserve(kWriteBlock);
}

FtpLocalFile::~FtpLocalFile() { Discard(); }

void FtpLocalFile::Create() {
    Discard();
    // Read for the check and DELETE for the move through this handle; no sharing, so nobody
    // else can write, replace or rename the file while it is open.
    handle_ = CreateFileA(partPath_.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) Raise("created", partPath_);
    exists_ = true;
}

void FtpLocalFile::Write(std::span<const uint8_t> bytes) {
    if (handle_ == INVALID_HANDLE_VALUE) throw EKDWError("The downloaded file is not open for writing.");
    if (buffer_.size() + bytes.size() > kWriteBlock) Flush();
    if (bytes.size() >= kWriteBlock) {
        DWORD written = 0;
        if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            Raise("written", partPath_);
        return;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void FtpLocalFile::Flush() {
    if (buffer_.empty()) return;
    DWORD written = 0;
    if (!WriteFile(handle_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &written, nullptr) ||
        written != buffer_.size())
        Raise("written", partPath_);
    buffer_.clear();
}

bool FtpLocalFile::Keep(const std::function<bool(HANDLE)>& accept) {
    if (handle_ == INVALID_HANDLE_VALUE) throw EKDWError("The downloaded file is not open.");
    Flush();
    if (!FlushFileBuffers(handle_)) Raise("written", partPath_);
    if (accept && !accept(handle_)) {
        Discard();
        return false;
    }
    MoveIntoPlace();
    return true;
}

void FtpLocalFile::MoveIntoPlace() {
    switch (RenameOpenFile(handle_, finalPath_)) {
    case OpenFileRename::Renamed: {
        exists_ = false;
        // The new name goes to the disk as the file's bytes did (Discard closes it on a failure).
        if (!FlushFileBuffers(handle_)) Raise("moved into place", finalPath_);
        CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        return;
    }
    case OpenFileRename::Failed: Raise("moved into place", finalPath_);
    case OpenFileRename::Unsupported:
        // A system without rename by handle moves it by name: the file is closed for the move,
        // so there another program could put its own file under the part name in between.
        if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) Raise("written", partPath_);
        if (!MoveFileExA(partPath_.c_str(), finalPath_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Raise("moved into place", finalPath_);
        exists_ = false;
        return;
    }
}

void FtpLocalFile::Discard() noexcept {
    buffer_.clear();
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    if (exists_) DeleteFileA(partPath_.c_str());
    exists_ = false;
}

}  // namespace kdw

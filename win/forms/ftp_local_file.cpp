// The downloaded file under its part name, buffered in blocks, and its move into place.
#include "win/forms/ftp_local_file.h"

#include <utility>

#include "common/format.h"
#include "common/kdw_error.h"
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
    handle_ = CreateFileA(partPath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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

void FtpLocalFile::Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    Flush();
    const bool flushed = FlushFileBuffers(handle_) != 0;
    const bool closed = CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0;
    if (!flushed || !closed) Raise("written", partPath_);
}

void FtpLocalFile::Keep() {
    Close();
    if (!MoveFileExA(partPath_.c_str(), finalPath_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        Raise("moved into place", finalPath_);
    exists_ = false;
}

void FtpLocalFile::Discard() noexcept {
    buffer_.clear();
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    if (exists_) DeleteFileA(partPath_.c_str());
    exists_ = false;
}

}  // namespace kdw

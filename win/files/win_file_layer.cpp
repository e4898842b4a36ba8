// Win32 implementation of the file layer.
#include "win/files/win_file_layer.h"

#include <windows.h>

#include <memory>
#include <string>
#include <utility>

#include "common/kdw_error.h"
#include "win/files/win_error_text.h"

namespace kdw {

namespace {

// No file the library keeps comes near this; a bigger one is refused rather than read in part.
constexpr LONGLONG kMaxRead = 64LL << 20;

// How often a momentary refusal is tried again, 50 ms apart; a lock waits longer, for another
// copy of the host program to finish its save.
constexpr int kRetries = 4;
constexpr int kLockRetries = 60;

// Virus scanners and indexers open new files for a moment; such a refusal is worth a few retries.
bool momentary(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

template <class Attempt>
bool withRetries(Attempt attempt, DWORD& error, int retries = kRetries) {
    for (int i = 0;; ++i) {
        if (attempt()) return true;
        error = GetLastError();
        if (!momentary(error) || i == retries) return false;
        Sleep(50);
    }
}

[[noreturn]] void fail(const std::string& what, DWORD error) { throw EKDWError(what + " (" + WinErrorText(error) + ")"); }

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    // Closing can report a failed delayed write: it is checked, not ignored.
    bool close() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

class FileWriter : public FileLayer::Writer {
public:
    FileWriter(std::string path, HANDLE h) : path_(std::move(path)), file_(h) {}

    size_t Write(const uint8_t* data, size_t size) override {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file_.get(), data, chunk, &written, nullptr)) fail("The file " + path_ + " cannot be written", GetLastError());
        return written;
    }
    void Flush() override {
        if (!FlushFileBuffers(file_.get())) fail("The file " + path_ + " cannot be flushed to the disk", GetLastError());
    }
    void Close() override {
        if (!file_.close()) fail("The file " + path_ + " cannot be closed", GetLastError());
    }

private:
    std::string path_;
    Handle file_;
};

class HeldLock : public FileLayer::Lock {
public:
    explicit HeldLock(HANDLE h) : file_(h) {}

private:
    Handle file_;
};

}  // namespace

bool WinFileLayer::Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::vector<uint8_t>> WinFileLayer::Read(const std::string& path) {
    // Others may rename the file while it is read (another copy of the host program saving).
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    const bool opened = withRetries(
        [&] {
            h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            return h != INVALID_HANDLE_VALUE;
        },
        error);
    if (!opened) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        fail("The file " + path + " cannot be opened", error);
    }
    Handle file(h);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) fail("The file " + path + " cannot be read", GetLastError());
    if (size.QuadPart > kMaxRead) throw EKDWError("The file " + path + " is too large to be read");
    const DWORD wanted = static_cast<DWORD>(size.QuadPart);
    std::vector<uint8_t> data(wanted);
    DWORD total = 0;
    while (total < wanted) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + total, wanted - total, &got, nullptr))
            fail("The file " + path + " cannot be read", GetLastError());
        if (got == 0) break;
        total += got;
    }
    data.resize(total);
    return data;
}

std::unique_ptr<FileLayer::Writer> WinFileLayer::Create(const std::string& path) {
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    if (!withRetries(
            [&] {
                h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
                return h != INVALID_HANDLE_VALUE;
            },
            error))
        fail("The file " + path + " cannot be created", error);
    return std::make_unique<FileWriter>(path, h);
}

void WinFileLayer::Replace(const std::string& from, const std::string& to) {
    DWORD error = 0;
    if (!withRetries(
            [&] {
                return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            },
            error))
        fail("The file " + from + " cannot replace " + to, error);
}

void WinFileLayer::Rename(const std::string& from, const std::string& to) {
    DWORD error = 0;
    if (!withRetries([&] { return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0; }, error))
        fail("The file " + from + " cannot be renamed to " + to, error);
}

void WinFileLayer::Remove(const std::string& path) {
    DWORD error = 0;
    if (withRetries([&] { return DeleteFileA(path.c_str()) != 0; }, error)) return;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    fail("The file " + path + " cannot be removed", error);
}

std::unique_ptr<FileLayer::Lock> WinFileLayer::LockFile(const std::string& path) {
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    if (!withRetries(
            [&] {
                // Deleted when closed, by the holder or by the system when the holder dies; while
                // the deletion is pending others are refused access, which is retried as well.
                h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
                return h != INVALID_HANDLE_VALUE;
            },
            error, kLockRetries))
        fail("The file " + path + " cannot be locked", error);
    return std::make_unique<HeldLock>(h);
}

void WinFileLayer::MakeDirectory(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    fail("The folder " + path + " cannot be created", error);
}

}  // namespace kdw

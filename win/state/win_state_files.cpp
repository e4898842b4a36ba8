// Win32 implementation of the state files.
#include "win/state/win_state_files.h"

#include <windows.h>

#include "common/kdw_error.h"
#include "win/state/win_error_text.h"

namespace kdw {

namespace {

// No state file comes near this; a bigger one is damage, and reading its start shows that.
constexpr DWORD kMaxRead = 1 << 20;

// Virus scanners and indexers open new files for a moment; such a refusal is worth a few retries.
bool momentary(DWORD error) {
    // Access denied is in the list although it may be lasting, for example on a folder without
    // write permission; then the caller just gets the same error after the retries.
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Runs `attempt` up to five times with 50 ms between tries, so a lasting refusal costs about 200
// ms of blocking. The attempt must leave its failure in GetLastError. `error` is the last failure,
// and may be set even when a later try succeeds.
template <class Attempt>
bool withRetries(Attempt attempt, DWORD& error) {
    for (int i = 0;; ++i) {
        if (attempt()) return true;
        error = GetLastError();
        if (!momentary(error) || i == 4) return false;
        Sleep(50);
    }
}

[[noreturn]] void fail(const std::string& what, DWORD error) { throw EKDWError(what + " (" + WinErrorText(error) + ")"); }

// Owns one open handle, so that the throws in Read and WriteDurably still close the file.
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
        // Cleared first, so the destructor does not close the same handle again.
        h_ = INVALID_HANDLE_VALUE;
        return CloseHandle(h) != 0;
    }

private:
    HANDLE h_;
};

}  // namespace

bool WinStateFiles::Exists(const std::string& path) {
    // A folder counts as existing too, and a failed query for any reason counts as absent.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<std::vector<uint8_t>> WinStateFiles::Read(const std::string& path) {
    // Others may rename the file while it is read (another copy of the host program saving).
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    const bool opened = withRetries(
        [&] {
            // Writing is not shared: while WriteDurably has the file open, this fails with a
            // sharing violation and is retried.
            h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            return h != INVALID_HANDLE_VALUE;
        },
        error);
    if (!opened) {
        // Only a missing file or folder gives nullopt; an empty file gives an empty vector.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        fail("The file " + path + " cannot be opened", error);
    }
    Handle file(h);
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) fail("The file " + path + " cannot be read", GetLastError());
    // Compared in 64 bits before narrowing: a 3 MiB file gives 1,048,576, a 500-byte file 500.
    const DWORD wanted = size.QuadPart > kMaxRead ? kMaxRead : static_cast<DWORD>(size.QuadPart);
    std::vector<uint8_t> data(wanted);
    DWORD total = 0;
    while (total < wanted) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + total, wanted - total, &got, nullptr))
            fail("The file " + path + " cannot be read", GetLastError());
        // The file ended before its reported size; without this the loop would never finish.
        if (got == 0) break;
        total += got;
    }
    data.resize(total);
    return data;
}

void WinStateFiles::WriteDurably(const std::string& path, const std::vector<uint8_t>& bytes) {
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    if (!withRetries(
            [&] {
                // CREATE_ALWAYS empties an existing file at once, so a later failure leaves it
                // incomplete.
                h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
                return h != INVALID_HANDLE_VALUE;
            },
            error))
        fail("The file " + path + " cannot be created", error);
    Handle file(h);
    DWORD total = 0;
    // Empty input skips the loop and leaves an empty file.
    while (total < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + total, static_cast<DWORD>(bytes.size()) - total, &written, nullptr) ||
            written == 0)
            fail("The file " + path + " cannot be written", GetLastError());
        total += written;
    }
    // Flushed while the handle is still open, so success is reported only after the data was sent
    // to the disk.
    if (!FlushFileBuffers(file.get())) fail("The file " + path + " cannot be flushed to the disk", GetLastError());
    if (!file.close()) fail("The file " + path + " cannot be closed", GetLastError());
}

void WinStateFiles::Replace(const std::string& from, const std::string& to) {
    DWORD error = 0;
    if (!withRetries(
            [&] {
                // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of
                // becoming a copy.
                return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
            },
            error))
        fail("The file " + from + " cannot replace " + to, error);
}

void WinStateFiles::Rename(const std::string& from, const std::string& to) {
    DWORD error = 0;
    // No replace flag here: an existing `to` makes this fail.
    if (!withRetries([&] { return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0; }, error))
        fail("The file " + from + " cannot be renamed to " + to, error);
}

void WinStateFiles::Remove(const std::string& path) {
    DWORD error = 0;
    if (withRetries([&] { return DeleteFileA(path.c_str()) != 0; }, error)) return;
    // A file already gone counts as removed.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
    fail("The file " + path + " cannot be removed", error);
}

void WinStateFiles::MakeDirectory(const std::string& path) {
    if (CreateDirectoryA(path.c_str(), nullptr)) return;
    // Saved before GetFileAttributesA can overwrite it.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A plain file of that name gives the same error, hence the attribute check. A missing parent
    // folder is not created and ends in the failure below.
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    fail("The folder " + path + " cannot be created", error);
}

}  // namespace kdw

// The owner-only access list comes from the current user's SID in the process token, so that
// neither administrators nor other users inherit rights on a vendor's private key from the folder.
#include "windows_new_file.h"

#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "file_io.h"

namespace kdw::kdwcfg {

namespace {

// Creates a file that must not exist yet: the bytes go to a temporary file beside the target,
// which is flushed, closed and then moved to its final name. For owner-only access, the current
// user's SID is turned into an access list that is handed over when the temporary file is created.
// Failures become exceptions that carry the system's text for the error code, without its final
// full stop and line break.
std::string systemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n ? std::string(text, n) : "error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
        message.pop_back();
    return message;
}

// "D:P(A;;FA;;;<user SID>)": a protected list with full access for the current user only.
std::string ownerOnlyDescriptor() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    // With no buffer this call only reports the size needed; the second call fills a buffer of
    // that size.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    char* sid = nullptr;
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid);
    CloseHandle(token);
    // An empty result stands for failure, and the caller must refuse to go on rather than create
    // the file without the list.
    if (!sid) return {};
    std::string descriptor = std::string("D:P(A;;FA;;;") + sid + ")";
    LocalFree(sid);
    return descriptor;
}

struct LocalMemory {
    void operator()(void* p) const { LocalFree(p); }
};

}  // namespace

void WriteNewWindowsFile(const std::string& path, std::string_view bytes, bool ownerOnly) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    std::unique_ptr<void, LocalMemory> descriptor;
    if (ownerOnly) {
        const std::string text = ownerOnlyDescriptor();
        PSECURITY_DESCRIPTOR made = nullptr;
        if (text.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1, &made, nullptr))
            throw EFileError(path + ": cannot make an access list for its owner only: " + systemMessage(GetLastError()));
        // The attributes hold a bare pointer, so this owner has to live until the file is created;
        // it frees the memory on every way out, exceptions included.
        descriptor.reset(made);
        attributes.lpSecurityDescriptor = made;
    }
    std::random_device random;
    std::string tempPath;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
        tempPath = path + suffix;
        // The access list applies from the moment of creation, so there is no interval with wider
        // rights. Share mode 0 keeps others from opening the file until the handle is closed.
        file = CreateFileA(tempPath.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        // Only a taken name is worth another random suffix; any other error ends the attempts at
        // once.
        if (file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE)
        throw EFileError(path + ": cannot create a temporary file beside it: " + systemMessage(error));
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        DWORD written = 0;
        // A write may take fewer bytes than asked, so the loop goes on from `done`; counting zero
        // bytes as failure keeps it from running forever.
        ok = WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file);
    // Saved before CloseHandle, which may overwrite the thread's last error.
    error = GetLastError();
    CloseHandle(file);
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (ok && !MoveFileExA(tempPath.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
    }
    if (ok) return;
    // The handle has to be closed by now: opened without sharing, it would block the deletion.
    DeleteFileA(tempPath.c_str());
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        throw EFileError(path + ": already exists; it is left as it is");
    throw EFileError(path + ": cannot write: " + systemMessage(error));
}

}  // namespace kdw::kdwcfg

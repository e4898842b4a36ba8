// Reading a whole file and replacing one atomically through a temporary file and a rename.
#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "windows_new_file.h"
#endif

namespace kdw::kdwcfg {

namespace {

std::string reason(int error) { return std::strerror(error); }

// Opens a file that must not exist yet for writing, or returns null with errno set.
std::FILE* openNew(const std::string& path) {
#if defined(_WIN32)
    // The system's C library knows no "x" mode; _O_EXCL does the same.
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* f = ::_fdopen(fd, "wb");
    if (!f) ::_close(fd);
    return f;
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

// Creates a new, not yet existing file beside `path`; refusing to open a file that is already
// there keeps two writers from sharing a temporary name.
std::FILE* createTemporary(const std::string& path, std::string& tempPath) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
        tempPath = path + suffix;
        if (std::FILE* f = openNew(tempPath)) return f;
        if (errno != EEXIST) break;
    }
    throw EFileError(path + ": cannot create a temporary file beside it: " + reason(errno));
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw EFileError(path + ": is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EFileError(path + ": cannot open: " + reason(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EFileError(path + ": read error");
    return bytes;
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tempPath;
    std::FILE* f = createTemporary(path, tempPath);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    // The data must be on disk before the rename makes it the file readers see.
#if defined(__unix__)
    ok = ok && ::fsync(::fileno(f)) == 0;
#elif defined(_WIN32)
    ok = ok && ::_commit(::_fileno(f)) == 0;
#endif
    int error = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(tempPath, path, ec);
        if (!ec) return;
        std::remove(tempPath.c_str());
        throw EFileError(path + ": cannot replace: " + ec.message());
    }
    std::remove(tempPath.c_str());
    throw EFileError(path + ": write error: " + reason(error));
}

void WriteNewFile(const std::string& path, std::string_view bytes, bool ownerOnly) {
#if defined(__unix__)
    // A temporary file created with its final rights, then linked to the name: link() fails
    // when the name is taken, so an existing file (a vendor's only signing key) survives.
    std::random_device random;
    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
        tempPath = path + suffix;
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw EFileError(path + ": cannot create a temporary file beside it: " + reason(errno));
    // The creation mode is narrowed by the umask only, never widened; make it exact.
    bool ok = !ownerOnly || ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::link(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    ::unlink(tempPath.c_str());
    if (!ok) {
        if (error == EEXIST) throw EFileError(path + ": already exists; it is left as it is");
        throw EFileError(path + ": cannot write: " + reason(error));
    }
#elif defined(_WIN32)
    WriteNewWindowsFile(path, bytes, ownerOnly);
#else
    (void)bytes;
    (void)ownerOnly;
    throw EFileError(path + ": new files are written only on POSIX and Windows systems by this build");
#endif
}

}  // namespace kdw::kdwcfg

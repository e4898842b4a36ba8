// Copying orderd's SQLite database with SQLite's online backup into a file of its own.
#include "order_backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "order_store.h"
#include "sqlite_order_store.h"

namespace orderd {

namespace {

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The copy under its temporary name beside the target, with the files SQLite may keep beside it;
// removed unless it was given the target's name.
class PartialFile {
public:
    explicit PartialFile(const std::string& target) {
        std::vector<char> name(target.begin(), target.end());
        const std::string suffix = ".partial-XXXXXX";
        name.insert(name.end(), suffix.begin(), suffix.end());
        name.push_back('\0');
        // Made readable by its owner only, as the database: it holds customers' names and addresses.
        const int fd = ::mkstemp(name.data());
        if (fd < 0) throw StoreError(SystemError("cannot write beside " + target));
        ::close(fd);
        path_ = name.data();
    }
    ~PartialFile() {
        if (path_.empty()) return;
        for (const char* end : {"", "-journal", "-wal", "-shm"}) ::unlink((path_ + end).c_str());
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const std::string& Path() const { return path_; }

    // Gives the file the target's name, unless a file took that name meanwhile.
    void Rename(const std::string& target) {
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            // A file system without a rename that keeps what it finds: a link refuses it as well.
            if (errno != EINVAL || ::link(path_.c_str(), target.c_str()) != 0) {
                if (errno == EEXIST) throw StoreError(Exists(target));
                throw StoreError(SystemError("cannot name the copy " + target));
            }
            ::unlink(path_.c_str());
        }
        path_.clear();
        // The new name is kept once the folder is on disk.
        const std::string folder = std::filesystem::path(target).parent_path().string();
        if (const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    static std::string Exists(const std::string& target) {
        return target + " exists already; backup writes a new file and replaces none: give another name";
    }

private:
    std::string path_;
};

// A connection to the copy, closed when it goes out of scope.
class Copy {
public:
    explicit Copy(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Fail("cannot open");
        sqlite3_busy_timeout(db_, 2000);
    }
    ~Copy() { sqlite3_close(db_); }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    sqlite3* Handle() { return db_; }

    // The one value `sql` selects, as text.
    std::string Value(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail("cannot read");
        std::string value;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (text) value = reinterpret_cast<const char*>(text);
        }
        const int rc = sqlite3_finalize(stmt);
        if (rc != SQLITE_OK) Fail("cannot read");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& what) {
        throw StoreError(what + " the copy: " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
    }

    sqlite3* db_ = nullptr;
};

}  // namespace

int64_t BackUpDatabase(const std::string& db, const std::string& target) {
    if (IsPostgresUri(db))
        throw StoreError("backup copies a SQLite database; back up " + DatabaseName(db) +
                         " with pg_dump (pg_dump -Fc -f FILE URI), which takes a consistent copy while orderd runs");
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) throw StoreError(PartialFile::Exists(target));
    SqliteOrderStore source(db, StoreAccess::ReadOnly);
    PartialFile partial(target);
    std::string count;
    {
        Copy copy(partial.Path());
        source.CopyTo(copy.Handle());
        // The copy keeps no write-ahead log of its own: the one file holds every order.
        if (copy.Value("PRAGMA journal_mode = DELETE") != "delete") throw StoreError("cannot finish the copy " + partial.Path());
        if (const std::string check = copy.Value("PRAGMA integrity_check"); check != "ok")
            throw StoreError("the copy is damaged (" + check + "); " + target + " was not written");
        count = copy.Value("SELECT COUNT(*) FROM orders");
    }
    partial.Rename(target);
    return std::stoll(count);
}

}  // namespace orderd

// The file operations the engine needs (the state, RECEIPT.TXT, CONFIRM.TXT), so that the engine
// makes no OS calls itself. The DLL implements them with Windows files; tests with POSIX files
// and a wrapper that makes any one operation fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kdw {

// Every failure is raised as EKDWError with a message that names the path and the cause.
class FileLayer {
public:
    // A file open for writing. Destroying it without Close closes it quietly (after a failure).
    class Writer {
    public:
        virtual ~Writer() = default;
        // Writes from the start of `data`; returns how many bytes were taken (at least one when
        // `size` is not zero; fewer than `size` is no error, the caller writes the rest).
        virtual size_t Write(const uint8_t* data, size_t size) = 0;
        // Puts what was written on the disk.
        virtual void Flush() = 0;
        // Closes the file; a delayed write that failed is reported here.
        virtual void Close() = 0;
    };

    // Held while a process changes files that others change too; released when destroyed.
    class Lock {
    public:
        virtual ~Lock() = default;
    };

    virtual ~FileLayer() = default;

    virtual bool Exists(const std::string& path) = 0;
    // The whole file, or nothing when it does not exist.
    virtual std::optional<std::vector<uint8_t>> Read(const std::string& path) = 0;
    // Creates the file, or empties it when it exists.
    virtual std::unique_ptr<Writer> Create(const std::string& path) = 0;
    // Moves `from` to `to` in one step, replacing `to` if it exists; durable when it returns.
    virtual void Replace(const std::string& from, const std::string& to) = 0;
    // Moves `from` to `to`; fails rather than replace an existing `to`.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Removes the file; a file that does not exist is not an error.
    virtual void Remove(const std::string& path) = 0;
    // Creates the directory (its parent must exist); an existing directory is not an error.
    // Not called CreateDirectory: Windows headers define that name as a macro.
    virtual void MakeDirectory(const std::string& path) = 0;
    // Locks `path` against every other process that locks it: the file exists while the lock is
    // held and goes with it. Waits a moment for another holder, then raises.
    virtual std::unique_ptr<Lock> LockFile(const std::string& path) = 0;
};

}  // namespace kdw

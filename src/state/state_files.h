// The directory operations the state store needs, so that the engine makes no OS calls itself.
// The DLL implements them with Windows files; tests with POSIX files and fault-injecting wrappers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kdw {

// Every failure is raised as EKDWError with a message that names the path and the cause.
class StateFiles {
public:
    virtual ~StateFiles() = default;

    virtual bool Exists(const std::string& path) = 0;
    // The whole file, or nothing when it does not exist.
    virtual std::optional<std::vector<uint8_t>> Read(const std::string& path) = 0;
    // Creates or truncates the file, writes every byte and flushes it to the disk before returning.
    virtual void WriteDurably(const std::string& path, const std::vector<uint8_t>& bytes) = 0;
    // Moves `from` to `to` in one step, replacing `to` if it exists; durable when it returns.
    virtual void Replace(const std::string& from, const std::string& to) = 0;
    // Moves `from` to `to`; fails rather than replace an existing `to`.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Removes the file; a file that does not exist is not an error.
    virtual void Remove(const std::string& path) = 0;
    // Creates the directory (its parent must exist); an existing directory is not an error.
    // Not called CreateDirectory: Windows headers define that name as a macro.
    virtual void MakeDirectory(const std::string& path) = 0;
};

}  // namespace kdw

// The update signature check of version replies, kept until the update or its .sig changes: the
// check reads and digests the whole update, too slow for every version request on orderd's only
// I/O thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "update_signature_source.h"

namespace orderd {

// What stat says of a file: enough to tell that it was written or replaced since.
struct FileState {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;  // since the epoch
    int64_t changedNs = 0;

    bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path);

class UpdateSignatureCache {
public:
    // One check of `file` against `key`, with the files' states taken before it reads them.
    struct Check {
        std::string file;
        kdw::UpdatePublicKey key{};
        FileState update, signature;
        std::chrono::system_clock::time_point began;

        // Reads and digests the update: meant for a worker thread, it touches nothing shared.
        CheckedSignature Run() const { return CheckUpdateSignature(file, key); }
    };

    // The check a reply needs first: none while the result kept for the files as they are
    // now still holds.
    std::optional<Check> Needed(const std::string& file, const kdw::UpdatePublicKey& key) const;
    // A finished check's result, for the replies that follow.
    void Keep(const Check& check, CheckedSignature result);
    // The result kept last for the file and key (checked here when there is none yet).
    CheckedSignature Latest(const std::string& file, const kdw::UpdatePublicKey& key);

private:
    struct Entry {
        FileState update, signature;
        // A file written within a timestamp's grain of the check's start could be written again
        // with the same size and time; such a result serves the requests that waited for it,
        // and the next request checks again.
        bool settled = false;
        CheckedSignature result;
    };
    using Key = std::pair<std::string, kdw::UpdatePublicKey>;

    std::map<Key, Entry> entries_;
};

}  // namespace orderd

// Keeping update signature checks until the update or its signature file changes.
#include "update_signature_cache.h"

#include <sys/stat.h>

#include <algorithm>

namespace orderd {

namespace {

// Coarser than any file system's timestamps (FAT's are two seconds).
constexpr std::chrono::seconds kTimestampGrain{2};

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

std::string SignatureFileOf(const std::string& file) { return file + ".sig"; }

// Whether the file's last change lies far enough before `began` that a later change shows in
// its time.
bool SettledBefore(const FileState& state, std::chrono::system_clock::time_point began) {
    const int64_t beganNs = std::chrono::duration_cast<std::chrono::nanoseconds>(began.time_since_epoch()).count();
    const int64_t grainNs = std::chrono::duration_cast<std::chrono::nanoseconds>(kTimestampGrain).count();
    // A file changed at 10 s is settled for a check begun at 12 s, but not for one begun at 11 s.
    // A missing file has zero times and counts as settled, so a missing .sig is remembered until
    // it appears.
    return std::max(state.modifiedNs, state.changedNs) + grainNs <= beganNs;
}

}  // namespace

FileState StateOf(const std::string& path) {
    struct stat info {};
    // Any failure of stat, not just a missing file, gives the default state, and two such states
    // compare equal.
    if (::stat(path.c_str(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

std::optional<UpdateSignatureCache::Check> UpdateSignatureCache::Needed(const std::string& file,
                                                                       const kdw::UpdatePublicKey& key) const {
    // The clock is read before both stats, and the contents only later in Run. A write in between
    // then leaves a state that no longer matches at the next call.
    Check check{file, key, {}, {}, std::chrono::system_clock::now()};
    check.update = StateOf(file);
    check.signature = StateOf(SignatureFileOf(file));
    const auto at = entries_.find(Key{file, key});
    if (at != entries_.end() && at->second.settled && at->second.update == check.update &&
        at->second.signature == check.signature)
        return std::nullopt;
    return check;
}

void UpdateSignatureCache::Keep(const Check& check, CheckedSignature result) {
    const bool settled = SettledBefore(check.update, check.began) && SettledBefore(check.signature, check.began);
    entries_[Key{check.file, check.key}] = Entry{check.update, check.signature, settled, std::move(result)};
}

CheckedSignature UpdateSignatureCache::Latest(const std::string& file, const kdw::UpdatePublicKey& key) {
    const auto at = entries_.find(Key{file, key});
    // Returned without looking at the files or at `settled`, so a reply that waited for a check
    // gets its result; freshness is decided by Needed.
    if (at != entries_.end()) return at->second.result;
    // Without an entry Needed has to return a check, so Keep fills the entry that at() reads next.
    if (const std::optional<Check> check = Needed(file, key)) Keep(*check, check->Run());
    return entries_.at(Key{file, key}).result;
}

}  // namespace orderd

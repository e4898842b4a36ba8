// Test doubles for the state store: a file layer over std::filesystem, card protectors for a
// test user, and filled-in states.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/kdw_error.h"
#include "state/card_protector.h"
#include "state/file_state_store.h"
#include "state/state_store.h"
#include "files/file_layer.h"
#include "state/wizard_state.h"

namespace kdw::test {

namespace fs = std::filesystem;

// A store in memory that counts its saves, can be made unreadable, and refuses the next
// `failures` saves as a full disk would.
class RefusingStore : public MemoryStateStore {
public:
    // Refused saves count too, because the counter rises before the failure check.
    int saves = 0;
    // When this is false, Load returns false without calling the base class, so the caller's state
    // and notice stay as they were.
    bool available = true;
    // Each refused save uses up one. With 2 set here, the first two saves throw, the third is
    // stored, and the save counter reads 3.
    int failures = 0;
    bool Load(WizardState& s, std::string& notice) override { return available && MemoryStateStore::Load(s, notice); }
    using MemoryStateStore::Save;
    // Declaring this override would hide the base class's other Save overloads, which is why the
    // using declaration above brings them back.
    void Save(WizardState& s) override {
        ++saves;
        if (failures > 0) {
            --failures;
            throw EKDWError("The disk is full");
        }
        MemoryStateStore::Save(s);
    }
    // The result of Load is ignored, so a store that is unavailable yields a default state here.
    WizardState Stored() {
        WizardState s;
        std::string notice;
        Load(s, notice);
        return s;
    }
};

// A fresh, empty directory per test, removed afterwards.
class StateScratchDir {
public:
    StateScratchDir() {
        std::random_device device;
        // Two random numbers in the name keep test programs that run at the same time out of each
        // other's directories.
        path_ = fs::temp_directory_path() / ("kdw-state-test-" + std::to_string(device()) + std::to_string(device()));
        // Anything left under the same name is cleared first, so the directory is certain to start
        // empty.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~StateScratchDir() {
        // The error code overload is used because an exception leaving a destructor would end the
        // test program. A directory that cannot be removed is simply left behind.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Copies would share one directory, and the first to be destroyed would delete it under the
    // other.
    StateScratchDir(const StateScratchDir&) = delete;
    StateScratchDir& operator=(const StateScratchDir&) = delete;

    // The name may contain folders, such as "taken/Host.kds", and these are not created here. An
    // empty name gives the directory itself with a trailing separator.
    std::string Path(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make comparison with
        // a literal list possible.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// A missing file reads as an empty vector, just like an empty file. Binary mode keeps line ending
// bytes from being translated.
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The old contents are replaced completely. A stream does not create folders, so the parent folder
// must exist already.
inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file layer over std::filesystem and C streams; flushing is the stream's own, and locks
// hold only within this process (the tests that use it run in one).
class FsFileLayer : public FileLayer {
public:
    // A folder counts as existing too, which the tests use when they put a folder at a file's
    // name.
    bool Exists(const std::string& path) override { return fs::exists(path); }

    std::optional<std::vector<uint8_t>> Read(const std::string& path) override {
        // A missing file gives no value, while an empty file gives an empty vector. Callers can
        // therefore tell "nothing stored" from "cut to nothing".
        if (!fs::exists(path)) return std::nullopt;
        if (!fs::is_regular_file(path)) throw EKDWError("The file " + path + " cannot be read: it is not a file");
        std::ifstream in(path, std::ios::binary);
        if (!in) throw EKDWError("The file " + path + " cannot be opened");
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<Writer> Create(const std::string& path) override {
        // Mode "wb" empties a file that exists already. The stream then belongs to the writer,
        // which closes it.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) throw EKDWError("The file " + path + " cannot be created");
        return std::make_unique<StreamWriter>(path, file);
    }

    void Replace(const std::string& from, const std::string& to) override {
        std::error_code ec;
        // The rename puts the new file over an existing one in a single step, so a reader finds
        // the old contents or the new ones. A folder at the target name makes it fail.
        fs::rename(from, to, ec);
        if (ec) throw EKDWError("The file " + from + " cannot replace " + to + ": " + ec.message());
    }

    void Rename(const std::string& from, const std::string& to) override {
        // The difference from Replace is this check: a target that exists is an error, so a file
        // set aside cannot overwrite an earlier one.
        if (fs::exists(to)) throw EKDWError("The file " + to + " exists already");
        Replace(from, to);
    }

    void Remove(const std::string& path) override {
        std::error_code ec;
        // A file that is not there sets no error code, so removing it counts as success.
        fs::remove(path, ec);
        if (ec) throw EKDWError("The file " + path + " cannot be removed: " + ec.message());
    }

    void MakeDirectory(const std::string& path) override {
        std::error_code ec;
        // Only the last level is created, so the parent must exist. A folder that is already there
        // is fine; the second test below catches a path that names something other than a folder.
        fs::create_directory(path, ec);
        if (ec || !fs::is_directory(path)) throw EKDWError("The folder " + path + " cannot be created");
    }

    std::unique_ptr<Lock> LockFile(const std::string& path) override {
        // The insertion is test and claim in one: it reports false when the path is already held.
        // Paths are compared as text, so two spellings of one file count as two locks.
        if (!held().insert(path).second) throw EKDWError("The file " + path + " cannot be locked: it is in use");
        // The empty lock file makes the lock visible in the folder, so a test that lists the
        // entries notices one that was not released.
        WriteBytes(path, {});
        return std::make_unique<HeldPath>(path);
    }

private:
    class StreamWriter : public Writer {
    public:
        StreamWriter(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
        // This covers a writer dropped without Close, for example after an exception. The result
        // of closing is ignored here, so callers that need to know must call Close.
        ~StreamWriter() override {
            if (file_) std::fclose(file_);
        }
        size_t Write(const uint8_t* data, size_t size) override {
            const size_t written = std::fwrite(data, 1, size, file_);
            // A short write is not an error: the smaller count is returned and the caller must
            // write the rest. Only a call that writes nothing of a non-empty block throws.
            if (written == 0 && size != 0) throw EKDWError("The file " + path_ + " cannot be written");
            return written;
        }
        void Flush() override {
            if (std::fflush(file_) != 0) throw EKDWError("The file " + path_ + " cannot be flushed");
        }
        void Close() override {
            std::FILE* file = file_;
            // The member is cleared before closing because fclose ends the stream even when it
            // fails, and the destructor would otherwise close it a second time. The writer cannot
            // be used after this.
            file_ = nullptr;
            if (std::fclose(file) != 0) throw EKDWError("The file " + path_ + " cannot be closed");
        }

    private:
        std::string path_;
        std::FILE* file_;
    };

    class HeldPath : public Lock {
    public:
        // The path must already be in the held set. LockFile puts it there before it creates this
        // object.
        explicit HeldPath(std::string path) : path_(std::move(path)) {}
        ~HeldPath() override {
            std::error_code ec;
            // The file goes before the path is released. In the other order, a new holder could
            // create its lock file and have it deleted here.
            fs::remove(path_, ec);
            held().erase(path_);
        }

    private:
        std::string path_;
    };

    static std::set<std::string>& held() {
        // A static inside a function is shared by every file layer in the process, so a lock taken
        // through one object is seen by the others.
        static std::set<std::string> paths;
        return paths;
    }
};

// Seals card fields for one test user: the blob carries the user's tag and the bytes scrambled,
// so the card number is never visible in it; another user's protector refuses to open it.
class TestUserProtector : public CardProtector {
public:
    explicit TestUserProtector(uint8_t user = 1) : user_(user) {}
    // These counters let tests check how often sealing is really asked for. They are raised on
    // entry, so a refused unseal counts as well.
    int protects = 0;
    int unprotects = 0;

    std::vector<uint8_t> Protect(const std::vector<uint8_t>& plain) override {
        ++protects;
        std::vector<uint8_t> blob{'S', 'E', 'A', 'L', user_};
        // Each byte is combined with a value that depends on its position: 0xA5 for the first,
        // 0xAC for the second, and so on, keeping the low eight bits. A first byte of '4' (0x34)
        // becomes 0x91. Equal digits therefore do not give equal bytes next to each other.
        for (size_t i = 0; i < plain.size(); ++i) blob.push_back(static_cast<uint8_t>(plain[i] ^ (0xA5 + i * 7)));
        return blob;
    }
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& blob) override {
        ++unprotects;
        // The size is tested first, so the comparison and the read of the user tag stay inside the
        // blob. A blob of exactly five bytes is valid and opens to nothing.
        if (blob.size() < 5 || !std::equal(blob.begin(), blob.begin() + 4, "SEAL") || blob[4] != user_)
            throw EKDWError("The data was sealed for another user");
        std::vector<uint8_t> plain;
        // The position is counted from the end of the five byte header, so each byte meets the
        // same value as when it was sealed, and the second XOR restores it.
        for (size_t i = 5; i < blob.size(); ++i) plain.push_back(static_cast<uint8_t>(blob[i] ^ (0xA5 + (i - 5) * 7)));
        return plain;
    }

private:
    uint8_t user_;
};

// Hands out a protector owned elsewhere, for stores that take ownership of theirs.
class BorrowedProtector : public CardProtector {
public:
    // Only a reference is kept, so the protector must outlive the store. In return its counters
    // remain readable after the store is gone.
    explicit BorrowedProtector(CardProtector& inner) : inner_(inner) {}
    std::vector<uint8_t> Protect(const std::vector<uint8_t>& p) override { return inner_.Protect(p); }
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>& b) override { return inner_.Unprotect(b); }

private:
    CardProtector& inner_;
};

// The same for a file layer.
class BorrowedFiles : public FileLayer {
public:
    // The inner layer must outlive this object and every store that owns it. Calls are passed
    // straight on, so errors arrive unchanged.
    explicit BorrowedFiles(FileLayer& inner) : inner_(inner) {}
    bool Exists(const std::string& p) override { return inner_.Exists(p); }
    std::optional<std::vector<uint8_t>> Read(const std::string& p) override { return inner_.Read(p); }
    std::unique_ptr<Writer> Create(const std::string& p) override { return inner_.Create(p); }
    void Replace(const std::string& f, const std::string& t) override { inner_.Replace(f, t); }
    void Rename(const std::string& f, const std::string& t) override { inner_.Rename(f, t); }
    void Remove(const std::string& p) override { inner_.Remove(p); }
    void MakeDirectory(const std::string& p) override { inner_.MakeDirectory(p); }
    std::unique_ptr<Lock> LockFile(const std::string& p) override { return inner_.LockFile(p); }

private:
    FileLayer& inner_;
};

// Each filled order uses this number whatever its seed, so a single search is enough to look for
// it in files written from different states.
inline const char* const kTestCardNumber = "4111222233334444";

// The card details of the pending order (one is made when there is none).
inline void PutCard(WizardState& s, const std::string& holder, const std::string& number, const std::string& expires) {
    // An order made here has default values in everything but the card, so calling this changes
    // whether the state has a pending order at all.
    if (!s.PendingOrder) s.PendingOrder.emplace();
    s.PendingOrder->Payment.Card = {holder, number, expires};
}

inline std::string CardNumberOf(const WizardState& s) {
    // No order and an order with an empty number both give an empty string.
    return s.PendingOrder ? s.PendingOrder->Payment.Card.CardNumber : std::string();
}

// A pending order with every field set, different for each seed.
inline TPendingOrder FilledOrder(int seed) {
    TPendingOrder o;
    TPaymentInfo& p = o.Payment;
    // For seed 1 the ids run 93, 94, 95 and so on, so swapped or shifted entries are noticed.
    for (size_t i = 0; i < p.ItemIds.size(); ++i) p.ItemIds[i] = static_cast<int32_t>(seed * 100 + i) - 7;
    p.Quantity = static_cast<uint8_t>(seed + 2);
    p.ExtPrice = 19.95f * static_cast<float>(seed + 1);
    p.SalesTax = 1.65f + static_cast<float>(seed);
    p.Handling = 5.5f;
    p.HandlingSplit = 0.25f * static_cast<float>(seed);
    // Odd seeds pay by internet and even seeds by fax, so neighbouring seeds cover both ways.
    p.PayTypeFlags = seed % 2 ? ptfCardByInternet : ptfCardByFax;
    p.Card = {"Card Holder " + std::to_string(seed), kTestCardNumber, "1229"};
    // The first line's name has the full allowed length and each further one is a character
    // shorter, which tests the limit and varying lengths together. For seed 1 the names consist of
    // L, then M, then N.
    for (size_t i = 0; i < o.Lines.size(); ++i)
        o.Lines[i] = {std::string(kOrderLineNameMax - i, static_cast<char>('K' + (seed + i) % 10)),
                      1.5f * static_cast<float>(i + seed)};
    for (size_t i = 0; i < o.Key.size(); ++i) o.Key[i] = static_cast<uint8_t>(0xA0 + seed + i);
    return o;
}

// A customer with every text at its full width, different for each seed.
inline TCustomerInfo FilledCustomer(int seed) {
    const char c = static_cast<char>('a' + seed % 26);
    // The values are matched to the fields by position, so this list must follow the order of
    // declaration in TCustomerInfo. The number is negative for any seed from 0 up, for example -2
    // for seed 1, which checks that the sign survives.
    TCustomerInfo info{std::string(14, c), 'Q', std::string(18, c), std::string(32, c), static_cast<int16_t>(-seed - 1),
                       std::string(32, c), std::string(32, c), std::string(32, c), std::string(18, c), "NY",
                       std::string(10, c), std::string(48, c), std::string(16, c), std::string(5, c), std::string(16, c)};
    return info;
}

// A state with every item set to something other than its default, different for each seed.
inline WizardState FilledState(int seed) {
    WizardState s;
    // The lambda is generic because the arrays it fills differ in type. The salt keeps two arrays
    // of one state from holding the same bytes: with seed 1 and salt 2 they begin 33, 46, 59.
    auto fill = [seed](auto& bytes, int salt) {
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed * 31 + salt + i * 13);
    };
    s.Customer = FilledCustomer(seed);
    fill(s.CustomerExtra, 2);
    // Lengths cycle through the full width, one less and two less, so both full and partly filled
    // texts occur.
    for (size_t i = 0; i < s.ContactTexts.size(); ++i)
        s.ContactTexts[i] = std::string(kContactTextWidths[i] - i % 3, static_cast<char>('a' + (seed + i) % 26));
    s.NetStamp = {seed * 1000 + 1, -seed - 2};
    // The index is unsigned, so the sum is too, and the cast brings it back to a signed value.
    // Seed 1 gives -43, -42, -41 and so on.
    for (size_t i = 0; i < s.UserBuckets.size(); ++i) s.UserBuckets[i] = static_cast<int32_t>(seed * 7 - 50 + i);
    s.UserFlags = static_cast<uint16_t>(0xA5A5 ^ seed);
    // Two flags are set for every seed. The third depends on whether the seed is odd, so states
    // with neighbouring seeds differ in their flags.
    s.StateFlags = sfAgreementShown | sfApprovalPending | (seed % 2 ? sfConfirmPending : sfSurveySent);
    fill(s.Survey.Answers, 3);
    for (size_t i = 0; i < s.Survey.ApplicationTypes.size(); ++i) s.Survey.ApplicationTypes[i] = (i + seed) % 3 == 0;
    for (size_t i = 0; i < s.Survey.SystemTypes.size(); ++i) s.Survey.SystemTypes[i] = (i + seed) % 2 == 0;
    s.Survey.SurveyDone = true;
    s.PendingOrder = FilledOrder(seed);
    s.LastServer = "orders" + std::to_string(seed) + ".example";
    s.ConfirmRetries = static_cast<uint16_t>(seed + 3);
    s.UploadRetries = static_cast<uint16_t>(seed + 4);
    s.CompletedUploads = 100000u + seed;
    // The fractions used for the dates are sums of powers of two, so they are held exactly and can
    // be compared for equality after saving and loading.
    s.LastUploadAttempt = 45000.25 + seed;
    s.LastUploadSuccess = 44999.75 + seed;
    s.VersionUpgradeCount = 2u + seed;
    s.LastVersionUpgrade = 44000.5 + seed;
    s.CheckCount = 9u + seed;
    s.LastCheckDate = 45100.125 + seed;
    // The seed must not exceed the maximum length, or the subtraction would go below zero. Seed 1
    // gives a text of B's, one short of the limit.
    s.PostDownloadMessage = std::string(kPostDownloadMessageMax - seed, static_cast<char>('A' + seed % 26));
    s.PublishedVersion = 3.5f + seed;
    // The highest bit is set on purpose: a value passed through a narrower type on its way to the
    // file would not come back the same.
    s.ModulesOwned = 0x8000000000000018ull + seed;
    // The remainder keeps the shift at 47 or less, so the bit stays within the 64 bits. Seed 1
    // gives 0x20.
    s.ModulesBoughtBefore = 0x10ull << (seed % 48);
    return s;
}

// A file store over the given files with a resolver that always names `path`.
inline std::unique_ptr<FileStateStore> MakeStore(FileLayer& files, CardProtector& protector,
                                                 std::vector<std::string> candidates) {
    // The store owns thin wrappers, while the files and the protector stay with the caller and
    // must outlive it. The candidate list is captured by copy because the resolver is used after
    // this function has returned, and it ignores the product name.
    return std::make_unique<FileStateStore>(std::make_unique<BorrowedFiles>(files),
                                            std::make_unique<BorrowedProtector>(protector),
                                            [candidates](const std::string&) { return candidates; });
}

// True when `needle` occurs anywhere in the bytes.
inline bool Contains(const std::vector<uint8_t>& bytes, const std::string& needle) {
    // An empty needle is found in any non-empty data. Needles should be plain ASCII, since a char
    // with its top bit set may be negative and then matches no byte.
    return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

}  // namespace kdw::test

// The file state store: choosing the location, loading with fallback, the atomic save.
#include "state/file_state_store.h"

#include <cstdio>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "files/whole_file_writes.h"
#include "state/state_codec.h"
#include "state/state_merge.h"
#include "state/state_messages.h"

namespace kdw {

namespace {

constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kDamagedSuffix = ".damaged";
constexpr const char* kLockSuffix = ".lock";
constexpr int kMaxDamagedCopies = 100;

// Checks a file without opening its card blob: saving must not depend on (or wait for) the
// platform's sealing service, and a blob it cannot open does not make the file bad.
class NoCardAccess : public CardProtector {
public:
    std::vector<uint8_t> Protect(const std::vector<uint8_t>&) override { throw EKDWError("no card access"); }
    std::vector<uint8_t> Unprotect(const std::vector<uint8_t>&) override { throw EKDWError("no card access"); }
};

std::string joinNotices(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + " " + second;
}

}  // namespace

FileStateStore::FileStateStore(std::unique_ptr<FileLayer> files, std::unique_ptr<CardProtector> protector,
                               StateLocationResolver resolver)
    : files_(std::move(files)), protector_(std::move(protector)), cards_(*protector_), resolver_(std::move(resolver)) {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    nonces_.seed(seed);
}

void FileStateStore::Bind(const std::string& productName) {
    productName_ = productName;
    path_.clear();
    loaded_ = false;
    base_ = WizardState{};
    baseBytes_.reset();
}

const std::string& FileStateStore::Path() {
    if (!path_.empty()) return path_;
    const std::vector<std::string> candidates = resolver_(productName_);
    if (candidates.empty()) throw EKDWError("No folder is known for the wizard state");
    // A folder that already holds the state wins: the state must not be left behind when a
    // more preferred folder becomes usable later.
    for (const std::string& c : candidates)
        if (holdsState(c)) return path_ = c;
    for (const std::string& c : candidates)
        if (folderUsable(c)) return path_ = c;
    // Nowhere to write: Save reports it, naming the preferred folder.
    return path_ = candidates.front();
}

bool FileStateStore::holdsState(const std::string& path) {
    return files_->Exists(path) || files_->Exists(path + kBackupSuffix);
}

bool FileStateStore::folderUsable(const std::string& path) {
    const std::string probe = tempName(path, nonces_());
    try {
        files_->MakeDirectory(ExtractFileDir(path));
        WriteDurably(*files_, probe, {});
        files_->Remove(probe);
        return true;
    } catch (const EKDWError&) {
        try {
            files_->Remove(probe);
        } catch (const EKDWError&) {
        }
        return false;
    }
}

std::string FileStateStore::tempName(const std::string& path, uint64_t nonce) {
    char id[9];
    std::snprintf(id, sizeof id, "%08X", static_cast<unsigned>(nonce & 0xFFFFFFFFu));
    return path + "." + id + ".tmp";
}

FileStateStore::Copy FileStateStore::readCopy(const std::string& path) {
    Copy copy;
    // A file that exists but cannot be read is not damage: that error goes to the caller as it is.
    const std::optional<std::vector<uint8_t>> bytes = files_->Read(path);
    if (!bytes) return copy;
    copy.present = true;
    copy.bytes = *bytes;
    try {
        copy.state = DecodeState(*bytes, cards_, &copy.cardFieldsCleared);
    } catch (const EStateDamaged& e) {
        copy.damage = e.Reason();
    }
    return copy;
}

std::optional<std::vector<uint8_t>> FileStateStore::newestGoodCopy(const std::optional<std::vector<uint8_t>>& primary,
                                                                   bool primaryGood, const std::string& path) {
    if (primaryGood) return primary;
    const std::optional<std::vector<uint8_t>> backup = files_->Read(path + kBackupSuffix);
    if (backup && check(*backup).good) return backup;
    return std::nullopt;
}

FileStateStore::FileCheck FileStateStore::check(const std::vector<uint8_t>& file) {
    NoCardAccess none;
    FileCheck result;
    try {
        DecodeState(file, none, &result.sealedCard);
        result.good = true;
    } catch (const EStateDamaged&) {
    }
    return result;
}

std::string FileStateStore::moveAside(const std::string& path) {
    for (int i = 1; i <= kMaxDamagedCopies; ++i) {
        const std::string target = path + kDamagedSuffix + (i == 1 ? std::string() : std::to_string(i));
        if (files_->Exists(target)) continue;
        files_->Rename(path, target);
        return target;
    }
    throw EKDWError(Format("There are already %d damaged copies of %s; remove some of them",
                           {(long long)kMaxDamagedCopies, path}));
}

bool FileStateStore::Load(WizardState& state, std::string& notice) {
    const std::string path = Path();
    const std::string backupPath = path + kBackupSuffix;
    const std::string cardNotice = kCardFieldsUnreadableNotice;

    loaded_ = false;
    Copy primary = readCopy(path);
    if (primary.state) {
        state = std::move(*primary.state);
        if (primary.cardFieldsCleared) notice = cardNotice;
        loaded_ = true;
        base_ = state;
        baseBytes_ = std::move(primary.bytes);
        return true;
    }
    Copy backup = readCopy(backupPath);
    if (backup.state) {
        // A missing newest copy is a save that stopped between its steps: the previous state is
        // what was last stored whole, and nothing was damaged.
        std::string text;
        if (primary.present) text = Format(kStateFallbackNotice, {primary.damage, path});
        if (backup.cardFieldsCleared) text = joinNotices(text, cardNotice);
        state = std::move(*backup.state);
        notice = text;
        loaded_ = true;
        base_ = state;
        baseBytes_ = std::move(backup.bytes);
        return true;
    }
    if (!primary.present && !backup.present) {
        state = WizardState{};
        loaded_ = true;
        base_ = state;
        baseBytes_.reset();
        return true;
    }

    // No good copy left. The damaged files are kept under other names, so that the next Load
    // starts afresh while whatever is left of the customer's data can still be recovered.
    const std::string reason = primary.present ? primary.damage : backup.damage;
    std::vector<std::string> kept;
    try {
        if (primary.present) kept.push_back(ExtractFileName(moveAside(path)));
        if (backup.present) kept.push_back(ExtractFileName(moveAside(backupPath)));
    } catch (const EKDWError& e) {
        throw EKDWError(Format(kStateLostUnmovableTemplate, {reason, std::string(e.what())}));
    }
    const std::string keptText = kept.size() == 2 ? kept[0] + " and " + kept[1] : kept[0];
    throw EKDWError(Format(kStateLostTemplate, {reason, ExtractFileDir(path), keptText}));
}

WizardState FileStateStore::withOtherSaves(WizardState& state,
                                           const std::optional<std::vector<uint8_t>>& newest) {
    // The file's bytes differ at every save (a fresh nonce, a fresh seal): only what it holds
    // tells whether another program changed anything.
    if (newest == baseBytes_) return state;
    // No good copy left (removed or damaged behind this program's back): this state is the
    // best there is.
    if (!newest) return state;
    const WizardState theirs = DecodeState(*newest, cards_);
    if (theirs == base_) return state;
    StateMerge merge = MergeStates(base_, state, theirs);
    if (merge.conflicts.empty()) return std::move(merge.merged);
    // Reloaded: the next save starts from the other program's state and keeps this one's
    // other changes.
    state = std::move(merge.merged);
    base_ = theirs;
    baseBytes_ = newest;
    std::string parts;
    for (const std::string& name : merge.conflicts) parts += (parts.empty() ? "" : ", ") + name;
    throw EKDWError(Format(kStateChangedElsewhereTemplate, {parts}));
}

void FileStateStore::Save(WizardState& state) {
    const std::string path = Path();
    const std::string folder = ExtractFileDir(path);
    const uint64_t nonce = nonces_();
    // Encoding fails before any file is touched (a text too long, card fields that cannot be sealed).
    std::vector<uint8_t> bytes = EncodeState(state, cards_, nonce);
    const std::string temp = tempName(path, nonce);
    std::string backupTemp;
    try {
        files_->MakeDirectory(folder);
        const std::unique_ptr<FileLayer::Lock> lock = files_->LockFile(path + kLockSuffix);
        // Read again rather than trusted from Load: the file may have changed since.
        const std::optional<std::vector<uint8_t>> current = files_->Read(path);
        const FileCheck currentCheck = current ? check(*current) : FileCheck{};
        WizardState stored = state;
        if (loaded_) {
            stored = withOtherSaves(state, newestGoodCopy(current, currentCheck.good, path));
            if (stored != state) bytes = EncodeState(stored, cards_, nonce);
        }
        const bool holdsCard = stored.PendingOrder && !stored.PendingOrder->Payment.Card.Empty();
        WriteDurably(*files_, temp, bytes);
        if (current) {
            if (!currentCheck.good) {
                moveAside(path);
            } else if (currentCheck.sealedCard && !holdsCard) {
                // The card's order has ended: the previous copy must not keep its sealed card
                // either. The new state becomes the previous copy too, written whole before it
                // replaces the old one, so that either copy is always whole.
                backupTemp = tempName(path, nonces_());
                WriteDurably(*files_, backupTemp, bytes);
                files_->Replace(backupTemp, path + kBackupSuffix);
                backupTemp.clear();
            } else {
                try {
                    files_->Replace(path, path + kBackupSuffix);
                } catch (const EKDWError&) {
                    // Another copy of the host program may have just moved it; only a file
                    // that is still there and cannot be moved is a failure.
                    if (files_->Exists(path)) throw;
                }
            }
        }
        files_->Replace(temp, path);
        if (loaded_) {
            if (base_.PendingOrder) WipeCardDetails(base_.PendingOrder->Payment.Card);
            base_ = stored;
            baseBytes_ = bytes;
        }
        if (!holdsCard) cards_.Forget();
        state = std::move(stored);
    } catch (const EKDWError& e) {
        for (const std::string& t : {temp, backupTemp}) {
            if (t.empty()) continue;
            try {
                files_->Remove(t);
            } catch (const EKDWError&) {
            }
        }
        throw EKDWError(Format(kStateSaveFailedTemplate, {folder, std::string(e.what())}));
    }
}

}  // namespace kdw

// The state store over files: an enciphered, digest-checked state file per host application,
// saved atomically with the previous good copy kept beside it.
//
// Files, for a state file <name>:
//   <name>             the newest state
//   <name>.bak         the state saved before it (the last good copy)
//   <name>.<n>.tmp     a save in progress (n differs from save to save, so that two copies of
//                      the host program saving at once never write into each other's file)
//   <name>.damaged...  damaged copies, moved aside and kept, never deleted
//   <name>.lock        held by a save while it runs
//
// Save: write the temporary file and flush it; if <name> is good, it becomes <name>.bak (a
// damaged <name> is moved aside instead, so it never replaces a good copy); then the temporary
// file replaces <name>. Whichever step is interrupted, <name> or else <name>.bak holds either
// the old state or the new one, whole. When <name> holds sealed card fields and the new state
// none (the order ended), a second temporary copy of the new state replaces <name>.bak instead,
// so that no copy keeps the card.
//
// Two copies of the host program may load and save the same state. A save holds <name>.lock
// and first checks that the newest good copy still holds the state this store loaded (or last
// saved); when another program has saved other contents since, this store's changes are put
// onto that program's state (see state_merge.cpp), and a save where both changed the same
// part is refused with a message rather than overwriting that program's change.
//
// Load: <name> good -> used. <name> damaged -> <name>.bak used, with a notice. <name> missing
// (a save interrupted between its steps) -> <name>.bak used. No good copy left -> the damaged
// files are moved aside and EKDWError is raised, so that the next Load starts with an empty
// state. Nothing stored at all -> an empty state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/file_layer.h"
#include "state/caching_card_protector.h"
#include "state/card_protector.h"
#include "state/state_store.h"

namespace kdw {

// The candidate state-file paths for a product name, most preferred first.
using StateLocationResolver = std::function<std::vector<std::string>(const std::string& productName)>;

class FileStateStore : public StateStore {
public:
    FileStateStore(std::unique_ptr<FileLayer> files, std::unique_ptr<CardProtector> protector,
                   StateLocationResolver resolver);

    void Bind(const std::string& productName) override;
    bool Load(WizardState& state, std::string& notice) override;
    using StateStore::Save;
    void Save(WizardState& state) override;

    // The state file in use: chosen by the first Load (or Save): the first candidate that holds
    // a stored state, else the first whose folder can be created and written, else the first.
    const std::string& Path();

private:
    struct Copy {
        std::optional<WizardState> state;  // set when the file is present and good
        std::vector<uint8_t> bytes;        // the file as read, when present
        bool present = false;
        std::string damage;                // why a present file is not good
        bool cardFieldsCleared = false;
    };

    Copy readCopy(const std::string& path);
    bool folderUsable(const std::string& path);
    bool holdsState(const std::string& path);
    // The primary copy when the caller found it good, else the backup when that one is good.
    std::optional<std::vector<uint8_t>> newestGoodCopy(const std::optional<std::vector<uint8_t>>& primary,
                                                       bool primaryGood, const std::string& path);
    // Whether a stored file is good, and whether it holds sealed card fields (not opened).
    struct FileCheck {
        bool good = false;
        bool sealedCard = false;
    };
    static FileCheck check(const std::vector<uint8_t>& file);
    std::string moveAside(const std::string& path);
    std::string tempName(const std::string& path, uint64_t nonce);
    // `state` with the changes of a save by another program since this store's last Load or
    // Save; refuses (see Save) when both changed the same part.
    WizardState withOtherSaves(WizardState& state, const std::optional<std::vector<uint8_t>>& newest);

    std::unique_ptr<FileLayer> files_;
    std::unique_ptr<CardProtector> protector_;
    CachingCardProtector cards_;
    StateLocationResolver resolver_;
    std::string productName_;
    std::string path_;  // empty until chosen
    std::mt19937_64 nonces_;
    // Once a Load succeeded: the state as last loaded or saved, and the stored copy that holds
    // it (nothing when none was stored). A save compares the newest copy's state with it.
    bool loaded_ = false;
    WizardState base_;
    std::optional<std::vector<uint8_t>> baseBytes_;
};

}  // namespace kdw

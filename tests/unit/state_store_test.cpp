// The file state store: saving keeps the previous good copy, damage falls back to it with a
// notice, a folder that cannot be written gives a clear error, and card data never reaches a file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytes.h"
#include "common/format.h"
#include "state/state_codec.h"
#include "state/state_messages.h"
#include "state_test_support.h"

namespace kdw {
namespace {

using test::FilledState;
namespace fs = std::filesystem;

// The stores made here share one file layer and one protector, so locks and the count of sealing
// calls carry over from one store to the next. Member order matters: the paths are built from the
// scratch directory, which must therefore be declared and constructed before them.
class StateStore : public ::testing::Test {
protected:
    test::StateScratchDir dir;
    test::FsFileLayer files;
    test::TestUserProtector user;
    const std::string path = dir.Path("Host.kds");
    const std::string backup = path + ".bak";
    const std::string folder = ExtractFolder(path);

    // The trailing separator stays, so "a/Host.kds" gives "a/". Without a separator, find_last_of
    // returns npos, adding one wraps it to zero, and the result is an empty string.
    static std::string ExtractFolder(const std::string& p) { return p.substr(0, p.find_last_of("\\/") + 1); }

    // Each call is a fresh store, as a new run of the host program would have.
    std::unique_ptr<FileStateStore> Store() { return test::MakeStore(files, user, {path}); }
    // The state is const here, so nothing merged from the file can come back to the caller. Tests
    // that check the merge call Save on a store with a state it may change.
    void Save(const WizardState& s) { Store()->Save(s); }
    // A caller that passes no place for the notice also asserts that there was none, so a plain
    // Load() checks for a silent load as well as for the state.
    WizardState Load(std::string* noticeOut = nullptr) {
        WizardState s = FilledState(99);  // anything a Load fails to replace shows up
        std::string notice;
        EXPECT_TRUE(Store()->Load(s, notice));
        if (noticeOut) *noticeOut = notice;
        else EXPECT_EQ(notice, "");
        return s;
    }
    // The reason is the text for the newest file's damage, and the full path lets the user find
    // that file.
    std::string FallbackNotice(const std::string& reason) const {
        return "The newest saved wizard state was damaged (" + reason +
               "); the copy saved before it was used instead, so the latest changes may be missing. The damaged "
               "file is " + path;
    }
};

// A first start is a success, not a failure: Load returns true, resets the state to its defaults
// and gives no notice.
TEST_F(StateStore, NothingStoredGivesAnEmptyState) {
    EXPECT_EQ(Load(), WizardState{});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{}) << "looking for the state writes nothing";
}

TEST_F(StateStore, SavedStateComesBackInTheNextRun) {
    Save(FilledState(1));
    EXPECT_EQ(Load(), FilledState(1));
    // The first save has no predecessor, so no backup appears beside the file.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Host.kds"});
}

TEST_F(StateStore, EachSaveKeepsThePreviousCopy) {
    auto store = Store();
    // One store does all three saves here, so the rotation must also work without a load in
    // between.
    for (int i = 1; i <= 3; ++i) store->Save(FilledState(i));
    EXPECT_EQ(Load(), FilledState(3));
    // Only one earlier copy is kept: after saves 1, 2 and 3 the backup holds 2, and 1 is gone. The
    // backup is a complete state file that decodes by itself.
    EXPECT_EQ(DecodeState(test::ReadBytes(backup), user), FilledState(2));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Host.kds", "Host.kds.bak"})) << "no temporary file is left";
}

// The reasons show the order of the checks. A stored length lowered by one, or a file shortened by
// 100 bytes, is reported as a length problem and not as a digest mismatch, although the digest
// could not match either.
TEST_F(StateStore, DamagedNewestCopyFallsBackToThePreviousOne) {
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string reason;
    } cases[] = {
        {"magic", [](auto& f) { f[0] ^= 0x20; }, "it is not a wizard state file"},
        {"nonce", [](auto& f) { f[8] ^= 0x01; }, "its contents do not match their digest"},
        {"length", [](auto& f) { PutU32(f.data(), f.size(), 14, GetU32(f.data(), f.size(), 14) - 1); },
         "the file is longer than its contents"},
        {"body", [](auto& f) { f[700] ^= 0x04; }, "its contents do not match their digest"},
        {"last byte", [](auto& f) { f.back() ^= 0x01; }, "its contents do not match their digest"},
        {"cut short", [](auto& f) { f.resize(f.size() - 100); }, "the file is cut short"},
        {"emptied", [](auto& f) { f.clear(); }, "the file is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that does not exist is no error for this call, so the first case can
        // start the same way as the later ones.
        fs::remove(path);
        fs::remove(backup);
        Save(FilledState(1));
        // The second save turns state 1 into the backup, which is the copy that each case must
        // fall back to.
        Save(FilledState(2));
        // The damaged bytes are kept so that the test can later prove that they were set aside
        // unchanged.
        std::vector<uint8_t> damaged = test::ReadBytes(path);
        c.damage(damaged);
        test::WriteBytes(path, damaged);

        std::string notice;
        EXPECT_EQ(Load(&notice), FilledState(1));
        EXPECT_EQ(notice, FallbackNotice(c.reason));

        // The next save keeps the good copy as the previous one and the damaged file aside.
        Save(FilledState(3));
        // If the save rotated the damaged file into the backup's place as usual, the only good
        // copy would be lost. The backup must therefore still decode to state 1.
        EXPECT_EQ(Load(), FilledState(3));
        EXPECT_EQ(DecodeState(test::ReadBytes(backup), user), FilledState(1));
        EXPECT_EQ(test::ReadBytes(path + ".damaged"), damaged);
        // The name must be free for the next case. Otherwise its damaged file would get a numbered
        // name and the comparison would read the bytes of this case.
        fs::remove(path + ".damaged");
    }
}

// A save that stops between moving the old file to the backup and putting the new one in place
// leaves just the backup. That is no damage, so the plain Load() here also requires an empty
// notice.
TEST_F(StateStore, MissingNewestCopyMeansAnInterruptedSave) {
    Save(FilledState(1));
    Save(FilledState(2));
    fs::remove(path);
    EXPECT_EQ(Load(), FilledState(1));
}

TEST_F(StateStore, NoGoodCopyLeftIsReportedAndKeptAside) {
    Save(FilledState(1));
    Save(FilledState(2));
    std::vector<uint8_t> newest = test::ReadBytes(path), previous = test::ReadBytes(backup);
    // The two copies are damaged in different ways, so the message shows which one it describes:
    // the digest reason belongs to the newest file, while the backup is merely cut to 10 bytes.
    newest[300] ^= 1;
    previous.resize(10);
    test::WriteBytes(path, newest);
    test::WriteBytes(backup, previous);

    // A filled state with a seed used nowhere else in this test reveals a load that clears or
    // partly fills the caller's state before it throws.
    WizardState s = FilledState(7);
    std::string notice;
    try {
        Store()->Load(s, notice);
        FAIL() << "a state with no good copy must not load";
    } catch (const EKDWError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The saved wizard state is damaged (its contents do not match their digest) and no good earlier "
                  "copy is left; the next start begins with an empty state. The damaged files were kept in " +
                      folder + " as Host.kds.damaged and Host.kds.bak.damaged");
    }
    EXPECT_EQ(s, FilledState(7)) << "a failed load leaves the state as it was";
    EXPECT_EQ(test::ReadBytes(path + ".damaged"), newest);
    EXPECT_EQ(test::ReadBytes(backup + ".damaged"), previous);

    // Both damaged files have been moved away by the failed load, so the next load finds nothing
    // stored. Were they left in place, every start would fail in the same way.
    EXPECT_EQ(Load(), WizardState{}) << "the next start begins afresh";
    Save(FilledState(3));
    EXPECT_EQ(Load(), FilledState(3));
}

TEST_F(StateStore, DamagedCopiesNeverOverwriteEachOther) {
    for (int round = 1; round <= 3; ++round) {
        Save(FilledState(round));
        // The last byte carries the round number, so each file set aside can be traced to its
        // round.
        test::WriteBytes(path, {'b', 'a', 'd', static_cast<uint8_t>(round)});
        // With no backup there is nothing to fall back to, so the load throws and sets the file
        // aside in each round.
        fs::remove(backup);
        WizardState s;
        std::string notice;
        EXPECT_THROW(Store()->Load(s, notice), EKDWError);
    }
    // The first file gets the plain suffix and later ones count up from 2, so the earliest damaged
    // copy stays under its first name.
    EXPECT_EQ(test::ReadBytes(path + ".damaged"), (std::vector<uint8_t>{'b', 'a', 'd', 1}));
    EXPECT_EQ(test::ReadBytes(path + ".damaged2"), (std::vector<uint8_t>{'b', 'a', 'd', 2}));
    EXPECT_EQ(test::ReadBytes(path + ".damaged3"), (std::vector<uint8_t>{'b', 'a', 'd', 3}));
}

// The folder, or a place the save needs in it, cannot be written: the save fails with a message
// naming the folder, the caller's state is untouched and the stored state stays as it was.
TEST_F(StateStore, FolderThatCannotBeWrittenIsReported) {
    struct Case {
        const char* name;
        std::string path;
        // This puts the obstacle in place once the case has stored whatever it needs beforehand.
        std::function<void(const std::string& statePath)> block;
    } cases[] = {
        {"folder below a file", dir.Path("blocker/state/Host.kds"),
         [&](const std::string&) { test::WriteBytes(dir.Path("blocker"), {'x'}); }},
        {"state file is a folder", dir.Path("taken/Host.kds"),
         [](const std::string& p) { fs::create_directories(p); }},
        {"previous copy is a folder", dir.Path("kept/Host.kds"),
         [](const std::string& p) { fs::create_directories(p + ".bak"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string caseFolder = ExtractFolder(c.path);
        std::optional<WizardState> before;
        // Only in this case can a good state file exist beside the obstacle, because the obstacle
        // sits at the backup's name. It is the case that shows a failed save leaving the stored
        // state readable.
        if (std::string(c.name) == "previous copy is a folder") {
            fs::create_directories(caseFolder);
            test::MakeStore(files, user, {c.path})->Save(FilledState(1));
            before = FilledState(1);
        }
        c.block(c.path);

        WizardState state = FilledState(2);
        // Save may write merged values into the state it is given, so a copy is needed to show
        // that a failed save does not.
        const WizardState copy = state;
        auto store = test::MakeStore(files, user, {c.path});
        try {
            store->Save(state);
            FAIL() << "the save must fail";
        } catch (const EKDWError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can only match at the start, so this tests for a
            // prefix. What follows the colon comes from the failed file operation and differs
            // between platforms, so it is left open.
            EXPECT_EQ(message.rfind("The wizard state cannot be saved in the folder " + caseFolder + ": ", 0), 0u)
                << message;
        }
        EXPECT_EQ(state, copy);
        if (before) {
            WizardState loaded;
            std::string notice;
            // A new store reads the file from disk, so the check does not rest on anything the
            // failed store still holds.
            ASSERT_TRUE(test::MakeStore(files, user, {c.path})->Load(loaded, notice));
            EXPECT_EQ(loaded, *before);
            // The folder may hold the state file and the obstacle at the backup's name. Any other
            // name, such as that of a temporary or lock file, fails the comparison.
            for (const auto& entry : fs::directory_iterator(caseFolder))
                EXPECT_EQ(entry.path().extension(), entry.path().filename() == "Host.kds" ? ".kds" : ".bak")
                    << "no temporary file is left: " << entry.path();
        }
    }
}

// Two copies of the host program loaded the same state and keep saving their own changes, each
// its own part, turn by turn: every save goes through, each program's state comes back with the
// other's changes, and the file keeps both. (Each save writes different bytes, so comparing the
// file's bytes would refuse every save after the other program's first one.)
TEST_F(StateStore, TwoProgramsSavingInTurnKeepEachOthersChanges) {
    // Starting with nothing stored matters separately: both programs then begin from the empty
    // state, and the second one's first save meets a file that did not exist when it loaded.
    for (const bool storedBefore : {true, false}) {
        SCOPED_TRACE(storedBefore ? "a state stored before" : "nothing stored before");
        fs::remove(path);
        fs::remove(backup);
        if (storedBefore) Save(FilledState(1));
        // The same two stores live through all rounds, since each must tell its own changes from
        // those the other program saved after its last load or save.
        auto first = Store(), second = Store();
        WizardState mine, theirs;
        std::string notice;
        ASSERT_TRUE(first->Load(mine, notice));
        ASSERT_TRUE(second->Load(theirs, notice));
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            ++mine.UserBuckets[0];
            first->Save(mine);
            // Toggling the bit makes a real change in each round, and it never touches the bucket
            // that the first program raises.
            theirs.UserFlags ^= 0x8000;
            second->Save(theirs);
            EXPECT_EQ(theirs.UserBuckets[0], mine.UserBuckets[0]) << "the first program's change came back";
            EXPECT_EQ(Load(), theirs);
        }
        // The first program has changed nothing since its last save, so this call only brings in
        // the other program's flags.
        first->Save(mine);
        EXPECT_EQ(mine, theirs) << "the second program's changes came back to the first";
        // Each of the three rounds adds one. With a stored state the bucket starts at -43 and ends
        // at -40; otherwise it goes from 0 to 3.
        EXPECT_EQ(Load().UserBuckets[0], (storedBefore ? FilledState(1).UserBuckets[0] : 0) + 3);
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Host.kds", "Host.kds.bak"})) << "no lock left behind";
    }
}

// Both programs changed the same part of the state, differently: the second save would overwrite
// the first program's change, so it is refused and says which part. The refused program now holds
// the first one's part with its own other changes, and its next save keeps both.
TEST_F(StateStore, SameChangeByTwoProgramsIsRefusedAndReloaded) {
    Save(FilledState(1));
    auto first = Store(), second = Store();
    WizardState mine, theirs;
    std::string notice;
    ASSERT_TRUE(first->Load(mine, notice));
    ASSERT_TRUE(second->Load(theirs, notice));
    // The customer's details are one part of the state, so two different customers collide as a
    // whole, while bucket 3 is changed by the second program alone.
    mine.Customer = test::FilledCustomer(5);
    first->Save(mine);
    theirs.Customer = test::FilledCustomer(6);
    theirs.UserBuckets[3] = 333;
    try {
        second->Save(theirs);
        ADD_FAILURE() << "the second save overwrote the first";
    } catch (const EKDWError& e) {
        // Only the sentence naming the part is looked for, so the rest of the message may vary.
        EXPECT_NE(std::string(e.what()).find(Format(kStateChangedElsewhereTemplate, {std::string("the customer's details")})),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Load(), mine) << "nothing was written";
    // The state is updated even though Save throws: the disputed part is replaced by the stored
    // one. A caller that catches the error must not assume that its state is unchanged.
    EXPECT_EQ(theirs.Customer, test::FilledCustomer(5)) << "reloaded";
    EXPECT_EQ(theirs.UserBuckets[3], 333) << "the other change is kept for the next save";

    // After the refusal the second program holds the stored customer, so bucket 3 is its only
    // remaining difference and the same call now succeeds.
    second->Save(theirs);
    WizardState expected = mine;
    expected.UserBuckets[3] = 333;
    EXPECT_EQ(Load(), expected);
    // The first program's state is still the one it saved, so this save adds nothing and returns
    // with bucket 3 filled in.
    first->Save(mine);
    EXPECT_EQ(mine, expected) << "and the first program is told";

    // The same change made by both is no conflict.
    mine.UserBuckets[4] = theirs.UserBuckets[4] = 44;
    // The second save finds 44 already stored in the bucket it wants to set to 44, so it must go
    // through without an error.
    first->Save(mine);
    second->Save(theirs);
    EXPECT_EQ(Load().UserBuckets[4], 44);
}

TEST_F(StateStore, CardDataNeverReachesAFile) {
    auto store = Store();
    WizardState s = FilledState(1);
    store->Save(s);
    store->Save(FilledState(2));
    std::vector<uint8_t> damaged = test::ReadBytes(path);
    // A single changed bit makes the newest copy fail its digest, which is needed to get a damaged
    // file into the folder.
    damaged[500] ^= 1;
    test::WriteBytes(path, damaged);
    std::string notice;
    EXPECT_EQ(Load(&notice), FilledState(1));
    Save(FilledState(3));  // moves the damaged copy aside: every kind of file the store writes

    // This must hold before the loop runs: with a file missing, the search below would pass
    // without having looked at that kind of file.
    ASSERT_EQ(dir.Entries(), (std::vector<std::string>{"Host.kds", "Host.kds.bak", "Host.kds.damaged"}));
    for (const auto& entry : fs::directory_iterator(dir.Path(""))) {
        const std::vector<uint8_t> bytes = test::ReadBytes(entry.path().string());
        EXPECT_FALSE(test::Contains(bytes, test::kTestCardNumber)) << entry.path();
        // Holder names in the filled states begin with these words and end with the seed, so one
        // search covers all the states saved here.
        EXPECT_FALSE(test::Contains(bytes, "Card Holder")) << entry.path();
    }
    // The searches would also succeed if the card were simply dropped. Reading the number back
    // shows that it is stored, but in sealed form.
    EXPECT_EQ(test::CardNumberOf(Load()), test::kTestCardNumber);
}

TEST_F(StateStore, CardFieldsSealedForAnotherUserAreClearedWithANotice) {
    Save(FilledState(1));
    test::TestUserProtector otherUser(2);
    WizardState s;
    std::string notice;
    // A failure to unseal is not treated as damage: the load succeeds and the backup plays no
    // part.
    ASSERT_TRUE(test::MakeStore(files, otherUser, {path})->Load(s, notice));
    WizardState expected = FilledState(1);
    // Only the three card fields are emptied. The rest of the pending order, including its lines
    // and key, must come through.
    test::PutCard(expected, "", "", "");
    EXPECT_EQ(s, expected);
    EXPECT_EQ(notice, kCardFieldsUnreadableNotice);
}

// The state is saved after every change and while the library unloads: unchanged card fields
// must not call the platform's sealing service again.
TEST_F(StateStore, UnchangedCardFieldsAreSealedOnce) {
    auto store = Store();
    WizardState s = FilledState(1);
    for (int i = 0; i < 4; ++i) {
        // The bucket takes 0, 1, 2 and 3 after starting at -43, so each save has something new to
        // write while the card stays the same.
        s.UserBuckets[0] = i;
        store->Save(s);
    }
    EXPECT_EQ(user.protects, 1);
    test::PutCard(s, "New Holder", "5500000000000004", "0131");
    store->Save(s);
    // Changed card fields cannot use the earlier blob, so exactly one more call is expected.
    EXPECT_EQ(user.protects, 2);

    // The counter lives in the shared protector and still holds the calls of the first store, so
    // it is reset before a new store is tested.
    user.protects = 0;
    auto next = Store();
    WizardState loaded;
    std::string notice;
    ASSERT_TRUE(next->Load(loaded, notice));
    next->Save(loaded);
    EXPECT_EQ(user.protects, 0) << "the blob read at load is reused";
    EXPECT_EQ(Load(), s);
}

TEST_F(StateStore, ChoosesTheFirstUsableFolderAndStaysWithStoredState) {
    // A regular file named "blocker" stands where a folder would be needed, so nothing can be
    // created below it.
    const std::string blocked = dir.Path("blocker/Product/Host.kds");
    const std::string preferred = dir.Path("appdata/Product/Host.kds");
    const std::string fallback = dir.Path("Host.kds");
    test::WriteBytes(dir.Path("blocker"), {'x'});
    // Only the parent is created. The product folder below it is left for the store to make, which
    // is checked further down.
    fs::create_directories(dir.Path("appdata"));

    auto store = test::MakeStore(files, user, {blocked, fallback});
    EXPECT_EQ(store->Path(), fallback) << "a folder that cannot be created is passed over";
    store->Save(FilledState(1));

    // A preferred folder that becomes usable later does not strand the stored state.
    auto later = test::MakeStore(files, user, {preferred, fallback});
    // A candidate that already holds a state wins over an earlier one that is merely usable.
    // Otherwise the saved state would seem lost once the preferred folder appeared.
    EXPECT_EQ(later->Path(), fallback);
    fs::remove(fallback);
    auto fresh = test::MakeStore(files, user, {preferred, fallback});
    EXPECT_EQ(fresh->Path(), preferred) << "with nothing stored, the preferred folder is created";
    EXPECT_TRUE(fs::is_directory(dir.Path("appdata/Product")));

    // Both candidates lie below the blocking file, so neither can be used. The store still settles
    // on a path, which gives the later error a folder to name.
    auto nowhere = test::MakeStore(files, user, {blocked, dir.Path("blocker/Host.kds")});
    EXPECT_EQ(nowhere->Path(), blocked) << "nowhere to write: the preferred place is named by Save";
}

TEST_F(StateStore, BindPassesTheProductNameToTheResolver) {
    // The resolver records its calls, so the test can check both the names passed to it and how
    // often it is asked.
    std::vector<std::string> asked;
    FileStateStore store(std::make_unique<test::BorrowedFiles>(files), std::make_unique<test::BorrowedProtector>(user),
                         [&](const std::string& product) {
                             asked.push_back(product);
                             return std::vector<std::string>{dir.Path(product + ".kds")};
                         });
    store.Bind("Quillex Ledger");
    store.Save(FilledState(1));
    // Binding again moves the same store to another file. Its load must find nothing, rather than
    // return what was saved for the first product.
    store.Bind("Other");
    WizardState s;
    std::string notice;
    ASSERT_TRUE(store.Load(s, notice));
    EXPECT_EQ(s, WizardState{});
    // Exactly two entries mean that Save and Load work with the path chosen at Bind and do not ask
    // again.
    EXPECT_EQ(asked, (std::vector<std::string>{"Quillex Ledger", "Other"}));
    EXPECT_TRUE(fs::exists(dir.Path("Quillex Ledger.kds")));
}

}  // namespace
}  // namespace kdw

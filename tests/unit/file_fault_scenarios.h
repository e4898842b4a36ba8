// The work that goes through the file layer (the state save, the receipt write, the kept
// confirmation), run with the layer failing at its 1st, 2nd, ... operation until the work no
// longer reaches the failing one. After every fault the files hold the old contents or the new
// ones, whole. Used over the POSIX test layer and over the real Windows layer under wine64.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "faulty_file_layer.h"
#include "files/whole_file_writes.h"
#include "mail/kept_confirmation.h"
#include "mail/order_confirmation.h"
#include "mail/smtp_texts.h"
#include "sample_config.h"
#include "state_test_support.h"
#include "wizard/order_transaction.h"
#include "wizard/receipt_file.h"

namespace kdw::test {

using Fault = FaultyFileLayer::Fault;

inline const Fault kEveryFault[] = {Fault::Failure, Fault::ShortWrite, Fault::Crash, Fault::TornWrite};

inline std::string FaultName(Fault f) {
    switch (f) {
        case Fault::Failure: return "Failure";
        case Fault::ShortWrite: return "ShortWrite";
        case Fault::Crash: return "Crash";
        default: return "TornWrite";
    }
}

// More operations than any of the work below takes: a loop that passes it never ends.
constexpr int kMostOperations = 60;

// The file's bytes, or nothing when it does not exist.
inline std::optional<std::vector<uint8_t>> FileBytes(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    return ReadBytes(path);
}

// A fresh folder per run of the work, inside the test's scratch directory.
inline std::string RunFolder(const StateScratchDir& dir) {
    static int runs = 0;
    const std::string folder = dir.Path("run" + std::to_string(++runs));
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string InFolder(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// ---- The state save -------------------------------------------------------------------------

struct StateStart {
    const char* name;
    std::function<void(FileStateStore& store, const std::string& path)> setup;
};

inline const StateStart kStateStarts[] = {
    {"nothing stored", [](FileStateStore&, const std::string&) {}},
    {"one copy", [](FileStateStore& s, const std::string&) { s.Save(FilledState(1)); }},
    {"two copies",
     [](FileStateStore& s, const std::string&) {
         s.Save(FilledState(1));
         s.Save(FilledState(2));
     }},
    {"newest copy damaged",
     [](FileStateStore& s, const std::string& path) {
         s.Save(FilledState(1));
         s.Save(FilledState(2));
         std::vector<uint8_t> bytes = ReadBytes(path);
         bytes[bytes.size() / 2] ^= 0x40;
         WriteBytes(path, bytes);
     }},
    {"earlier save interrupted",
     [](FileStateStore& s, const std::string& path) {
         s.Save(FilledState(1));
         s.Save(FilledState(2));
         std::filesystem::remove(path);
     }},
};

// What a fresh run of the host program finds; a load here must never fail.
inline WizardState LoadClean(FileLayer& real, const std::string& path) {
    TestUserProtector user;
    WizardState s = FilledState(77);
    std::string notice;
    EXPECT_NO_THROW(EXPECT_TRUE(MakeStore(real, user, {path})->Load(s, notice)));
    return s;
}

// The new states saved: one with an order, and one whose order has ended (the previous copy
// is then written afresh, so that it keeps no card).
inline std::vector<std::pair<const char*, WizardState>> NextStates() {
    WizardState ended = FilledState(5);
    ended.PendingOrder.reset();
    return {{"with an order", FilledState(5)}, {"order ended", ended}};
}

// A save stopped at each of its operations: a load afterwards yields the old state or the new
// one, whole; a save that reported a failure left the old one; the store goes on working.
inline void CheckStateSaveAgainstFaults(FileLayer& real, const StateScratchDir& dir, Fault fault) {
    TestUserProtector user;
    for (const auto& [nextName, next] : NextStates())
    for (const StateStart& start : kStateStarts) {
        SCOPED_TRACE(std::string(start.name) + ", " + nextName + ", " + FaultName(fault));
        bool sawOld = false;
        int n = 1;
        for (;; ++n) {
            ASSERT_LT(n, kMostOperations) << "a save never completed";
            const std::string path = InFolder(RunFolder(dir), "Host.kds");
            start.setup(*MakeStore(real, user, {path}), path);
            const WizardState old = LoadClean(real, path);

            FaultyFileLayer faulty(real, fault);
            auto store = MakeStore(faulty, user, {path});
            WizardState loaded;
            std::string notice;
            ASSERT_TRUE(store->Load(loaded, notice));
            ASSERT_EQ(loaded, old);
            faulty.FailAt(n);
            bool reported = false;
            try {
                store->Save(next);
            } catch (const SimulatedCrash&) {
                EXPECT_TRUE(fault == Fault::Crash || fault == Fault::TornWrite);
            } catch (const EKDWError& e) {
                reported = true;
                EXPECT_EQ(fault, Fault::Failure) << e.what();
                EXPECT_NE(std::string(e.what()).find("cannot be saved in the folder"), std::string::npos) << e.what();
            }
            if (!faulty.Reached()) break;

            const WizardState after = LoadClean(real, path);
            if (!faulty.Tripped() || fault == Fault::ShortWrite) {
                EXPECT_EQ(after, next) << "a save that met no error stores the new state (operation " << n << ")";
            } else if (reported) {
                EXPECT_EQ(after, old) << "a save that reported a failure at operation " << n << " left the old state";
            } else {
                EXPECT_TRUE(after == old || after == next) << "stopped at operation " << n << ": neither old nor new";
            }
            sawOld = sawOld || after == old;

            // The store goes on working from whatever the stop left behind: the same store after
            // a failure it reported (its own half-done save is no other program's), a new one after
            // a crash.
            if (fault == Fault::Failure || fault == Fault::ShortWrite) store->Save(FilledState(6));
            else MakeStore(real, user, {path})->Save(FilledState(6));
            EXPECT_EQ(LoadClean(real, path), FilledState(6)) << "after a stop at operation " << n;
        }
        if (fault != Fault::ShortWrite) {
            EXPECT_TRUE(sawOld) << "a save stopped at its first operation keeps the old state";
        }
        EXPECT_GE(n, 4) << "folder, lock, temporary file, replacement";
    }
}

// ---- The receipt file -----------------------------------------------------------------------

// The receipt file's new receipt; an earlier file holds two receipts.
inline const std::vector<std::string> kNewReceipt{"RECEIPT", "Order 3", "Total: $49.95"};
inline const std::vector<std::string> kEarlierReceipts{"RECEIPT", "Order 2", "", std::string(50, '-'), "",
                                                       "RECEIPT", "Order 1"};

// The receipt write stopped at each operation: the file keeps the earlier receipts as they
// were, or holds the new receipt on top of them, whole; a write that reported a failure left
// the earlier ones.
inline void CheckReceiptWriteAgainstFaults(FileLayer& real, const StateScratchDir& dir, Fault fault) {
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(std::string(earlierFile ? "earlier receipts" : "no receipt yet") + ", " + FaultName(fault));
        const std::vector<std::string> earlier = earlierFile ? kEarlierReceipts : std::vector<std::string>{};
        const std::vector<uint8_t> whole = CrLfText(ReceiptFileLines(kNewReceipt, earlier));
        int n = 1;
        for (;; ++n) {
            ASSERT_LT(n, kMostOperations) << "the receipt write never completed";
            const std::string path = InFolder(RunFolder(dir), "RECEIPT.TXT");
            std::optional<std::vector<uint8_t>> old;
            if (earlierFile) WriteBytes(path, *(old = CrLfText(earlier)));

            FaultyFileLayer faulty(real, fault);
            faulty.FailAt(n);
            bool reported = false;
            try {
                EXPECT_EQ(CrLfText(WriteReceiptFile(faulty, path, kNewReceipt)), whole);
            } catch (const SimulatedCrash&) {
            } catch (const EKDWError& e) {
                reported = true;
                EXPECT_EQ(fault, Fault::Failure) << e.what();
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << "names the file: " << e.what();
            }
            if (!faulty.Reached()) break;

            const std::optional<std::vector<uint8_t>> after = FileBytes(path);
            if (!faulty.Tripped() || fault == Fault::ShortWrite) {
                EXPECT_EQ(after, whole) << "a write that met no error leaves the new file (operation " << n << ")";
            } else if (reported) {
                EXPECT_EQ(after, old) << "a write that reported a failure at operation " << n << " kept the old file";
                EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "the part file is cleared away";
            } else {
                EXPECT_TRUE(after == old || after == whole) << "stopped at operation " << n << ": the receipt is torn";
            }
        }
        EXPECT_GE(n, 5) << "read, open, write, flush, close, replace";
    }
}

// ---- The kept confirmation ------------------------------------------------------------------

inline const std::vector<std::string> kEarlierMail{"Order 1 confirmed", "Total: $49.95"};
inline const std::vector<std::string> kNewMail{"Order 2 confirmed", "Total: $19.95"};

// A wizard of the sample configuration in `folder`, its state kept in a file there.
struct ConfirmingWizard {
    MemoryHost host;
    TestUserProtector user;
    std::unique_ptr<FileStateStore> store;
    std::unique_ptr<TKDWizard> wizard;

    ConfirmingWizard(FileLayer& files, const std::string& folder) {
        host.directory = (std::filesystem::path(folder) / "").string();
        ConfigFile config = SampleConfig();
        config.SetNumber(ConfigField::ConfirmRetryLimit, 3);
        host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(config, BuildConfigKey());
        store = MakeStore(files, user, {InFolder(folder, "Host.kds")});
        wizard = std::make_unique<TKDWizard>(nullptr, host, *store);
        wizard->LoadConfig();
    }
};

// Whether the stored flag and CONFIRM.TXT agree: with the flag set the file is whole and holds
// one of `owed` (the mails still to be sent, as kept before or after the work).
inline void ExpectConfirmationAgrees(FileLayer& real, const std::string& folder,
                                     const std::vector<std::vector<uint8_t>>& owed, const std::string& when) {
    const WizardState stored = LoadClean(real, InFolder(folder, "Host.kds"));
    if (!(stored.StateFlags & sfConfirmPending)) return;
    const std::optional<std::vector<uint8_t>> file = FileBytes(InFolder(folder, mail_text::kConfirmFileName));
    ASSERT_TRUE(file.has_value()) << when << ": the flag says a mail is kept, but CONFIRM.TXT is gone";
    EXPECT_NE(std::find(owed.begin(), owed.end(), *file), owed.end()) << when << ": CONFIRM.TXT is torn";
}

// Keeping, sending and releasing a confirmation, stopped at each operation. Before: nothing kept,
// or an earlier mail kept. The send succeeds or fails. After every fault the flag and the file
// agree, a mail kept before is still kept, and a failure the user was not told of changed nothing.
inline void CheckConfirmationAgainstFaults(FileLayer& real, const StateScratchDir& dir, Fault fault) {
    for (const bool earlierKept : {false, true}) {
        for (const bool sendWorks : {true, false}) {
            SCOPED_TRACE(std::string(earlierKept ? "earlier mail kept" : "nothing kept") +
                         (sendWorks ? ", mail sent" : ", mail not sent") + ", " + FaultName(fault));
            const std::vector<uint8_t> earlierFile = CrLfText(kEarlierMail);
            const std::vector<uint8_t> bothFile =
                CrLfText(KeptConfirmationLines(earlierKept ? kEarlierMail : std::vector<std::string>{}, kNewMail));
            // What is kept when nothing fails: the earlier mail stays owed, the new one only while unsent.
            std::optional<std::vector<uint8_t>> expected;
            if (!sendWorks) expected = bothFile;
            else if (earlierKept) expected = earlierFile;
            int n = 1;
            for (;; ++n) {
                ASSERT_LT(n, kMostOperations) << "the confirmation never completed";
                const std::string folder = RunFolder(dir);
                if (earlierKept) {
                    ConfirmingWizard before(real, folder);
                    KeptConfirmation(real, *before.wizard).Keep(kEarlierMail);
                }

                FaultyFileLayer faulty(real, fault);
                auto w = std::make_unique<ConfirmingWizard>(faulty, folder);
                KeptConfirmation kept(faulty, *w->wizard);
                std::vector<std::string> warnings;
                faulty.FailAt(n);
                try {
                    const bool sent = SendKeepingConfirmation(
                        kept, *w->wizard, kNewMail, false, [&] { return sendWorks; },
                        [&](const std::string& text) { warnings.push_back(text); });
                    EXPECT_EQ(sent, sendWorks);
                } catch (const SimulatedCrash&) {
                }
                if (!faulty.Reached()) break;

                // As found by a host that stopped at once, and by one that unloaded the library.
                for (const char* moment : {"before unloading", "after unloading"}) {
                    if (w && std::string(moment) == "after unloading") w.reset();
                    const std::string when = std::string(moment) + ", fault at operation " + std::to_string(n);
                    std::vector<std::vector<uint8_t>> owed{bothFile};
                    if (earlierKept) owed.push_back(earlierFile);
                    ExpectConfirmationAgrees(real, folder, owed, when);
                    const WizardState stored = LoadClean(real, InFolder(folder, "Host.kds"));
                    if (earlierKept) {
                        EXPECT_TRUE(stored.StateFlags & sfConfirmPending) << when << ": the earlier mail was dropped";
                    }
                    if (fault == Fault::Failure && faulty.Tripped()) {
                        EXPECT_FALSE(warnings.empty()) << when << ": a failure nobody was told of";
                    }
                    if (!faulty.Tripped() || fault == Fault::ShortWrite || (fault == Fault::Failure && warnings.empty())) {
                        EXPECT_EQ(bool(stored.StateFlags & sfConfirmPending), expected.has_value()) << when;
                        if (expected) {
                            EXPECT_EQ(FileBytes(InFolder(folder, mail_text::kConfirmFileName)), expected) << when;
                        }
                    }
                }
            }
            EXPECT_GE(n, 6) << "the file written and replaced, the state saved";
        }
    }
}

// ---- The suite, for each file layer --------------------------------------------------------

// Instantiated with INSTANTIATE_TYPED_TEST_SUITE_P(Name, FileFaults, ::testing::Types<Layer>).
template <class Layer>
class FileFaults : public ::testing::Test {
protected:
    StateScratchDir dir;
    Layer files;

    template <class Check>
    void ForEveryFault(Check check) {
        for (const Fault fault : kEveryFault) {
            SCOPED_TRACE(FaultName(fault));
            check(files, dir, fault);
        }
    }
};

TYPED_TEST_SUITE_P(FileFaults);

TYPED_TEST_P(FileFaults, StateSaveLeavesTheOldStateOrTheNewWhole) { this->ForEveryFault(CheckStateSaveAgainstFaults); }

TYPED_TEST_P(FileFaults, ReceiptWriteKeepsTheEarlierReceiptsOrAddsTheNewWhole) {
    this->ForEveryFault(CheckReceiptWriteAgainstFaults);
}

TYPED_TEST_P(FileFaults, KeptConfirmationAndItsFlagAgree) { this->ForEveryFault(CheckConfirmationAgainstFaults); }

REGISTER_TYPED_TEST_SUITE_P(FileFaults, StateSaveLeavesTheOldStateOrTheNewWhole,
                            ReceiptWriteKeepsTheEarlierReceiptsOrAddsTheNewWhole, KeptConfirmationAndItsFlagAgree);

}  // namespace kdw::test

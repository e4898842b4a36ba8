// A save stopped after each of its steps, by a crash, a write torn halfway or a failing file
// operation: a load afterwards yields the old state or the new one, whole, and the store goes
// on working.
#include <gtest/gtest.h>

#include <filesystem>

#include "state_test_support.h"

namespace kdw {
namespace {

using test::FaultyStateFiles;
using test::FilledState;
namespace fs = std::filesystem;

using Fault = FaultyStateFiles::Fault;

// Stops a save at its first step, then at its second and so on until one runs to the end, and
// reloads after each stop through files without faults. The sweep is repeated from each starting
// condition in kStarts and for each kind of fault. Each run sets up a new folder, takes the state
// a clean load finds as the old one, arms the fault, saves, and requires the old or the new state
// back.
struct Start {
    const char* name;
    std::function<void(FileStateStore& store, const std::string& path)> setup;
};

// No entry says what a load should find; the test takes whatever a clean load returns after setup
// as the old state.
const Start kStarts[] = {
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
         std::vector<uint8_t> bytes = test::ReadBytes(path);
         // Flips one bit in the middle and keeps the size, so the damage has to be noticed from
         // the contents.
         bytes[bytes.size() / 2] ^= 0x40;
         test::WriteBytes(path, bytes);
     }},
    {"earlier save interrupted",
     [](FileStateStore& s, const std::string& path) {
         s.Save(FilledState(1));
         s.Save(FilledState(2));
         // With the file at the main path gone, a load depends on what the two saves left beside
         // it.
         fs::remove(path);
     }},
};

const char* faultName(Fault f) {
    switch (f) {
        case Fault::Crash: return "crash";
        case Fault::TornWrite: return "torn write";
        default: return "failure";
    }
}

class StateFaultInjection : public ::testing::TestWithParam<Fault> {
protected:
    test::StateScratchDir dir;
    test::FsStateFiles files;
    test::TestUserProtector user;
    int run = 0;

    // What a fresh run of the host program finds; a load here must never fail.
    WizardState LoadClean(const std::string& path) {
        // Filled with a state that no start stores, so a Load that returned true without writing
        // its result would be noticed.
        WizardState s = FilledState(77);
        std::string notice;
        EXPECT_NO_THROW(EXPECT_TRUE(test::MakeStore(files, user, {path})->Load(s, notice)));
        return s;
    }
};

TEST_P(StateFaultInjection, LoadAfterAStoppedSaveYieldsOldOrNewWhole) {
    const Fault fault = GetParam();
    const WizardState next = FilledState(5);
    for (const Start& start : kStarts) {
        SCOPED_TRACE(std::string(start.name) + ", " + faultName(fault));
        bool sawOld = false;
        int steps = 0;
        for (;; ++steps) {
            // Ends the loop if the fault trips at every count, which would otherwise run forever.
            ASSERT_LT(steps, 20) << "a save never completed";
            const std::string folder = dir.Path("run" + std::to_string(run++));
            fs::create_directories(folder);
            const std::string path = (fs::path(folder) / "Host.kds").string();
            start.setup(*test::MakeStore(files, user, {path}), path);
            const WizardState old = LoadClean(path);

            FaultyStateFiles faulty(files, fault);
            auto store = test::MakeStore(faulty, user, {path});
            WizardState loaded;
            std::string notice;
            ASSERT_TRUE(store->Load(loaded, notice));
            ASSERT_EQ(loaded, old);
            // Armed after the load, so the steps are counted from the start of the save; 0 stops
            // it at the first one.
            faulty.Arm(steps);
            try {
                store->Save(next);
            } catch (const test::SimulatedCrash&) {
                // A failing file operation must reach the caller as EKDWError, so a simulated
                // crash may appear just for the other two faults.
                EXPECT_NE(fault, Fault::Failure);
            } catch (const EKDWError& e) {
                EXPECT_EQ(fault, Fault::Failure);
                EXPECT_NE(std::string(e.what()).find("cannot be saved in the folder"), std::string::npos) << e.what();
            }

            const WizardState after = LoadClean(path);
            // The save had fewer steps than the count allowed, so it finished and the sweep is
            // complete.
            if (!faulty.Tripped()) {
                EXPECT_EQ(after, next) << "a save that ran to the end stores the new state";
                break;
            }
            const bool isOld = after == old, isNew = after == next;
            EXPECT_TRUE(isOld || isNew) << "stopped after " << steps << " steps: neither the old nor the new state";
            sawOld = sawOld || isOld;

            // The store goes on working from whatever the stop left behind.
            test::MakeStore(files, user, {path})->Save(FilledState(6));
            EXPECT_EQ(LoadClean(path), FilledState(6)) << "after a stop at step " << steps;
        }
        EXPECT_TRUE(sawOld) << "a save stopped at its first step must leave the old state";
        // The count at the end equals the steps of a whole save: with three steps, 0, 1 and 2 trip
        // and 3 does not.
        EXPECT_GE(steps, 3) << "directory, temporary file, replacement";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFault, StateFaultInjection,
                         ::testing::Values(Fault::Crash, Fault::TornWrite, Fault::Failure),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // GoogleTest allows no spaces in these names, so faultName with its
                             // "torn write" cannot serve here.
                             switch (info.param) {
                                 case Fault::Crash: return std::string("Crash");
                                 case Fault::TornWrite: return std::string("TornWrite");
                                 default: return std::string("Failure");
                             }
                         });

}  // namespace
}  // namespace kdw

// The DLL's persistent state on real Windows files: where it lives, that it survives a reload,
// that damage falls back to the previous copy, that an unwritable folder fails the export that
// saves, and that card fields are sealed for the user and never written in the clear.
#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/bytes.h"
#include "config_beside.h"
#include "kdw32_loader.h"
#include "state_reading.h"
#include "sample_config.h"
#include "core/customer_info.h"
#include "state/card_protector.h"
#include "state/state_codec.h"
#include "state/state_location.h"

namespace kdw {
namespace {

namespace fs = std::filesystem;
using namespace test;

const char* kPassword = "open-sesame";
// PutCard stores this same constant and the raw file scan searches for it, so the two must stay
// one value; a differing copy would make the scan pass without proving anything.
const char* kCardNumber = "4111222233334444";

// A pending order paid by card, with its card details.
void PutCard(WizardState& s) {
    // The order is optional and starts out empty, so it has to be created before its payment
    // fields are touched.
    s.PendingOrder.emplace();
    s.PendingOrder->Payment.PayTypeFlags = ptfCardByInternet;
    s.PendingOrder->Payment.Card = {"Ann Holder", kCardNumber, "1229"};
}

// Gives an empty string both when there is no pending order and when the order's card number is
// blank, so callers cannot tell these two apart.
std::string CardNumberOf(const WizardState& s) {
    return s.PendingOrder ? s.PendingOrder->Payment.Card.CardNumber : std::string();
}

// One product per test: its configuration beside the program and its own state folder, emptied.
class DllState : public ::testing::Test {
protected:
    // Call this before Start, which reads config_, and before using folder or statePath. It may be
    // called again with another product, replacing all of these. A failed ASSERT here leaves only
    // this function, not the test that called it.
    void Prepare(const std::string& product, const std::string& configName) {
        appData = AppDataFolder();
        ASSERT_FALSE(appData.empty()) << "no roaming application-data folder";
        folder = appData + "\\" + SafeFileNamePart(product, "Product") + "\\";
        statePath = folder + ProgramBaseName() + ".kds";
        std::error_code ec;
        fs::remove_all(folder, ec);
        // The same path without its trailing separator, which also clears a plain file of that
        // name, such as the blocker left by an interrupted fallback test. The error code keeps a
        // missing path from throwing.
        fs::remove(appData + "\\" + SafeFileNamePart(product, "Product"), ec);
        ConfigFile config = test::SampleConfig();
        // The product in the configuration has to be the one folder was built from, or the tests
        // would look for the state in the wrong place.
        config.SetText(ConfigField::ProductName, product);
        config_ = configName;
        test::WriteConfig(config, configName);
    }
    void TearDown() override {
        std::error_code ec;
        // Both names are still empty if Prepare never got far enough to set them. Running this
        // twice is harmless, as removing what is already gone is no error here.
        if (!folder.empty()) fs::remove_all(folder, ec);
        if (!config_.empty()) fs::remove(test::ProgramDirectory() + config_ + ".CFG", ec);
    }

    // A run of the host program: loads the DLL and initialises it.
    std::unique_ptr<test::Kdw32Library> Start() {
        // The caller owns the library object, and tests let it go out of scope to end one run
        // before starting the next. The checks are EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        auto lib = std::make_unique<test::Kdw32Library>();
        EXPECT_TRUE(lib->Loaded());
        EXPECT_EQ(lib->Initialize(config_.c_str(), kPassword), 1) << lib->LastError();
        return lib;
    }
    static long Bucket(test::Kdw32Library& lib, short num) {
        // A start value no test stores: if the export returned 1 without writing, the comparison
        // would fail even where 0 is expected.
        long value = -12345;
        EXPECT_EQ(lib.Get(&KDW_APP_GetUDBucket, "KDW_APP_GetUDBucket")(num, &value), 1) << lib.LastError();
        return value;
    }
    // Hands back the export's own result unchecked, since one test expects -1 from it.
    static short SetBucket(test::Kdw32Library& lib, short num, long value) {
        return lib.Get(&KDW_APP_SetUDBucket, "KDW_APP_SetUDBucket")(num, value, 1);
    }
    WizardState Stored(const std::string& path, CardProtector& protector) { return DecodeState(ReadAll(path), protector); }

    std::string appData, folder, statePath;

private:
    std::string config_;
};

TEST_F(DllState, LivesInTheProductFolderOfTheApplicationData) {
    struct Case {
        std::string product, subfolder;
    } cases[] = {
        {"Quillex State Where", "Quillex State Where"},
        {"Quillex: State/Where?", "Quillex_ State_Where_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        Prepare(c.product, "STATEWHERE");
        // The folder was built with SafeFileNamePart, so it is compared with a literal too. In the
        // second case the colon, slash and question mark each become an underscore while the
        // spaces stay.
        ASSERT_EQ(folder, appData + "\\" + c.subfolder + "\\");
        {
            // Nothing is set in this run, so a state file found afterwards shows that
            // initialisation alone saves one.
            auto lib = Start();
        }
        ASSERT_TRUE(fs::exists(statePath)) << statePath;
        TestDpapi user;
        const WizardState s = Stored(statePath, user);
        EXPECT_EQ(s.Contact(ContactText::ServiceEMail), "pay@service.example") << "defaults filled and saved";
        EXPECT_FLOAT_EQ(s.PublishedVersion, 3.5f);
        // Called by hand because the next Prepare overwrites folder and config_; the fixture's own
        // call would then clean up only the last case.
        TearDown();
    }
}

TEST_F(DllState, HostValuesSurviveAReload) {
    Prepare("Quillex State Reload", "STATERELOAD");
    {
        auto lib = Start();
        EXPECT_EQ(SetBucket(*lib, 3, 4242), 1) << lib->LastError();
        EXPECT_EQ(SetBucket(*lib, 15, -7), 1) << lib->LastError();
    }
    auto lib = Start();
    EXPECT_EQ(Bucket(*lib, 3), 4242);
    EXPECT_EQ(Bucket(*lib, 15), -7);
    // Never set in the first run, so it must still read 0: the stored values stay in their own
    // buckets.
    EXPECT_EQ(Bucket(*lib, 4), 0);
}

TEST_F(DllState, CustomerRecordSurvivesAReload) {
    Prepare("Customer Reload", "CUSTRELOAD");
    {
        auto lib = Start();
        auto set = lib->Get(&KDW_RW_SetRegUserInfo, "KDW_RW_SetRegUserInfo");
        ASSERT_EQ(set("Grace", "B", "Hopper", "Navy", 7, "1 Harbour Rd", "", "Unit 9", "", "", "", "grace@navy.example",
                      "+1 613 555 0100", "", ""),
                  1)
            << lib->LastError();
    }
    {
        auto again = Start();  // a second run of the host loads and writes the state again
    }
    TestDpapi dpapi;
    const TCustomerInfo stored = Stored(statePath, dpapi).Customer;
    EXPECT_EQ(stored.FirstName, "Grace");
    EXPECT_EQ(stored.Initial, 'B');
    EXPECT_EQ(stored.LastName, "Hopper");
    EXPECT_EQ(stored.CountryId, 7);
    EXPECT_EQ(stored.Address2, "Unit 9");  // moved up from the third line
    EXPECT_EQ(stored.Address3, "");
    EXPECT_EQ(stored.PhoneNumber, "+1 613 555 0100");  // foreign numbers are kept as typed
}

TEST_F(DllState, OneChangedByteFallsBackToThePreviousState) {
    Prepare("Quillex State Damage", "STATEDAMAGE");
    // Prepare removed the folder, and WriteAll cannot create one.
    fs::create_directories(folder);
    TestDpapi user;
    WizardState previous, newest;
    previous.UserBuckets[1] = 11;
    newest.UserBuckets[1] = 22;
    std::vector<uint8_t> damaged = EncodeState(newest, user);
    // Flipping a bit always changes the byte, for example 0x41 to 0x49, so the contents no longer
    // fit the digest. The length stays the same.
    damaged[damaged.size() / 2] ^= 0x08;
    WriteAll(statePath, damaged);
    WriteAll(statePath + ".bak", EncodeState(previous, user));

    auto lib = Start();
    // Start has already checked for a result of 1, so falling back counts as success and still
    // leaves a message. The expected text is cut to 255 characters because the path's length
    // depends on the user's folder.
    EXPECT_EQ(lib->LastError(),
              ("The newest saved wizard state was damaged (its contents do not match their digest); the copy saved "
               "before it was used instead, so the latest changes may be missing. The damaged file is " +
               statePath).substr(0, 255))
        << "the host is told";
    EXPECT_EQ(Bucket(*lib, 1), 11);
    EXPECT_EQ(ReadAll(statePath + ".damaged"), damaged) << "the damaged file is kept aside";
    // The good copy has also been written back as the main state file, not just loaded into
    // memory.
    EXPECT_EQ(Stored(statePath, user).UserBuckets[1], 11);
}

TEST_F(DllState, NoGoodCopyFailsInitialisationOnceThenStartsAfresh) {
    Prepare("Quillex State Lost", "STATELOST");
    fs::create_directories(folder);
    TestDpapi user;
    WizardState s;
    s.UserBuckets[1] = 11;
    std::vector<uint8_t> newest = EncodeState(s, user), previous = newest;
    // The two copies are damaged in different ways: one changed bit here, and a missing last byte
    // in the previous copy.
    newest[40] ^= 0x01;
    previous.resize(previous.size() - 1);
    WriteAll(statePath, newest);
    WriteAll(statePath + ".bak", previous);

    {
        test::Kdw32Library lib;
        // Start expects a result of 1, so this failing run calls Initialize directly.
        ASSERT_EQ(lib.Initialize("STATELOST", kPassword), -1);
        // Searching backwards from position 0 can match only at the very beginning, so this tests
        // a prefix and leaves the rest of the message open.
        EXPECT_EQ(lib.LastError().rfind("The saved wizard state is damaged (its contents do not match their digest) "
                                        "and no good earlier copy is left; the next start begins with an empty state.",
                                        0),
                  0u)
            << lib.LastError();
    }
    EXPECT_EQ(ReadAll(statePath + ".damaged"), newest);
    EXPECT_EQ(ReadAll(statePath + ".bak.damaged"), previous);
    auto lib = Start();
    EXPECT_EQ(Bucket(*lib, 1), 0) << "the next start begins with an empty state";
}

TEST_F(DllState, UnwritableFolderFailsTheExportThatSaves) {
    Prepare("Quillex State Unwritable", "STATEUNWRITABLE");
    auto lib = Start();
    ASSERT_EQ(SetBucket(*lib, 2, 5), 1) << lib->LastError();

    // The place of the previous copy taken by a folder: the save cannot complete.
    fs::remove(statePath + ".bak");
    fs::create_directory(statePath + ".bak");
    EXPECT_EQ(SetBucket(*lib, 2, 6), -1);
    const std::string message = lib->LastError();
    EXPECT_EQ(message.rfind("The wizard state cannot be saved in the folder " + folder + ": ", 0), 0u) << message;
    // The failed save does not undo the change: memory holds 6 while the file still holds 5.
    EXPECT_EQ(Bucket(*lib, 2), 6) << "the state in memory is intact";
    TestDpapi user;
    EXPECT_EQ(Stored(statePath, user).UserBuckets[2], 5) << "the stored state is the last good one";

    fs::remove(statePath + ".bak");
    // Setting bucket 4 saves the whole state, so the 6 that could not be stored earlier reaches
    // the file along with it.
    EXPECT_EQ(SetBucket(*lib, 4, 9), 1) << lib->LastError();
    const WizardState stored = Stored(statePath, user);
    EXPECT_EQ(stored.UserBuckets[2], 6);
    EXPECT_EQ(stored.UserBuckets[4], 9);
}

TEST_F(DllState, CardFieldsAreSealedForTheCurrentUser) {
    Prepare("Quillex State Card", "STATECARD");
    fs::create_directories(folder);
    // Data protection opens a blob only with the entropy it was sealed with, so what otherPurpose
    // seals is unreadable to the library even for the same user.
    TestDpapi user, otherPurpose("some other program's entropy");

    struct Case {
        const char* name;
        CardProtector& sealer;
        std::string expectedNumber;
    } cases[] = {
        {"sealed as the library seals", user, kCardNumber},
        {"sealed with another entropy", otherPurpose, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardState s;
        PutCard(s);
        s.UserBuckets[7] = 77;
        // Keeps a previous copy from the first round from taking part in the second.
        fs::remove(statePath + ".bak");
        WriteAll(statePath, EncodeState(s, c.sealer));
        {
            auto lib = Start();
            // Holds in both cases: a card that cannot be opened does not make the rest of the
            // state count as damaged.
            EXPECT_EQ(Bucket(*lib, 7), 77);
            // This save makes the library write the file itself, so the checks below look at its
            // output and not at what the test encoded.
            EXPECT_EQ(SetBucket(*lib, 8, 88), 1) << lib->LastError();
        }
        const WizardState stored = Stored(statePath, user);
        EXPECT_EQ(CardNumberOf(stored), c.expectedNumber) << "the library opened the blob, or cleared it";
        EXPECT_EQ(stored.UserBuckets[8], 88);
        // Scans each file in the folder, so a previous copy left by the save is covered as well as
        // the main state.
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::vector<uint8_t> bytes = ReadAll(entry.path().string());
            EXPECT_FALSE(Contains(bytes, kCardNumber)) << entry.path();
            EXPECT_FALSE(Contains(bytes, "Ann Holder")) << entry.path();
        }
    }
}

TEST_F(DllState, FallsBackToTheProgramFolderWhenTheProductFolderCannotBeMade) {
    Prepare("Quillex State Fallback", "STATEFALLBACK");
    const std::string blocker = appData + "\\Quillex State Fallback";
    const std::string besideProgram = test::ProgramDirectory() + ProgramBaseName() + ".kds";
    WriteAll(blocker, {'x'});  // a file where the folder would go
    {
        auto lib = Start();
        EXPECT_EQ(SetBucket(*lib, 6, 66), 1) << lib->LastError();
    }
    TestDpapi user;
    EXPECT_TRUE(fs::exists(besideProgram));
    // The value was set through the export, so the fallback place is used for later saves too, not
    // only at the start.
    EXPECT_EQ(Stored(besideProgram, user).UserBuckets[6], 66);
    std::error_code ec;
    // TearDown does not know the files beside the program, so they are removed here along with the
    // blocker.
    fs::remove(blocker, ec);
    fs::remove(besideProgram, ec);
    fs::remove(besideProgram + ".bak", ec);
}

}  // namespace
}  // namespace kdw

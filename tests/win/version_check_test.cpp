// The version check through the DLL against the reference order server, which with_orderd.sh
// starts on 127.0.0.1 with the version reply each case asks for: the current version, a newer
// one, a refusal, an error report; the interval and day-count rules before any exchange; and a
// newer version downloaded from an FTP server.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/time_stamps.h"
#include "online_order_fixture.h"
#include "progress_log_watch.h"
#include "update/update_signature.h"
#include "window_picture.h"

namespace kdw {
namespace {

using namespace test;

constexpr const char* kConnected =
    "To verify that you have the current software version you\nmust be connected to the Internet. Are you "
    "connected\nto the Internet?";

// Today's date without the time, as a date-time value.
double Today() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return EncodeDateTime(t.wYear, t.wMonth, t.wDay, 0, 0, 0);
}

// One window of EnumWindows: the version check's window of this process, kept in `found`.
BOOL CALLBACK FindCheckFormIn(HWND w, LPARAM found) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != GetCurrentProcessId() || !GetDlgItem(w, kProgressLogMemo)) return TRUE;
    if (TextOf(GetDlgItem(w, 101)) != "CHECKING VERSION") return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

// The version check's window, visible or hidden (it hides itself before its closing boxes).
HWND FindCheckForm() {
    HWND found = nullptr;
    EnumWindows(&FindCheckFormIn, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct CheckOutcome {
    int result = -99;
    short status = -99;
};

class VersionCheck : public OnlineOrder {
protected:
    void InitialiseWithInterval(int days) {
        InitialiseForServer(ServerPort(), 0x10, [&](ConfigFile& c) { c.SetNumber(ConfigField::CheckInterval, days); });
        ASSERT_TRUE(lib.Loaded());
    }

    // KDW_CV_CheckVersion on this thread while `user` answers on another.
    CheckOutcome Check(bool autoCheck, const std::function<void()>& user = [] {}) {
        auto check = lib.Get(&KDW_CV_CheckVersion, "KDW_CV_CheckVersion");
        CheckOutcome outcome;
        if (!check) return outcome;
        std::thread answering(user);
        outcome.result = check(autoCheck ? 1 : 0, 1, &outcome.status);
        answering.join();
        return outcome;
    }

    // The stored state with its last check moved back, read in by the library anew.
    void SetLastCheckDate(double date) {
        WizardState state = StoredState(product_);
        state.LastCheckDate = date;
        TestDpapi dpapi;
        WriteAll(AppDataFolder() + "\\" + SafeFileNamePart(product_, "Product") + "\\" + ProgramBaseName() + ".kds",
                 EncodeState(state, dpapi));
        Reconfigure([](ConfigFile&) {});
    }

    // The error report form's problem and handler texts, once it shows; the form is closed and
    // the boxes after it are answered into `more`.
    static std::pair<std::string, std::string> ReadAndCloseErrorForm(std::vector<std::string>& more) {
        HWND form = WaitForOwnDialog(WizardCaption(), [](HWND d) { return GetDlgItem(d, kErrorFormText) != nullptr; });
        if (!form) return {};
        std::pair<std::string, std::string> texts{TextOf(GetDlgItem(form, kErrorFormText)),
                                                  TextOf(GetDlgItem(form, kErrorFormHandler))};
        PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
        // Gone first: a closing form is no box to answer.
        WaitFor([form] { return !IsWindow(form) || !IsWindowVisible(form); });
        more = AnswerRemainingBoxes();
        return texts;
    }

    long CheckCount() {
        long count = -1;
        EXPECT_EQ(lib.Get(&KDW_CV_GetCheckCount, "KDW_CV_GetCheckCount")(&count), 1);
        return count;
    }

    KDW_TIMESTAMP LastCheckStamp() {
        KDW_TIMESTAMP stamp = -1;
        EXPECT_EQ(lib.Get(&KDW_CV_GetLastCheckDate, "KDW_CV_GetLastCheckDate")(&stamp), 1);
        return stamp;
    }
};

TEST_F(VersionCheck, CurrentVersionIsReportedAndCounted) {
    InitialiseWithInterval(7);
    auto canCheck = lib.Get(&KDW_CV_GetCanCheckVersion, "KDW_CV_GetCanCheckVersion");
    EXPECT_EQ(canCheck(), 0);
    EXPECT_EQ(CheckCount(), 0);
    EXPECT_EQ(LastCheckStamp(), 0) << "never checked";

    std::string connected, latest;
    const CheckOutcome outcome = Check(true, [&] {
        connected = AnswerBox(IDYES);  // a first check asks no day count
        latest = AnswerBox(IDOK);
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(connected, kConnected);
    EXPECT_EQ(latest, "You already have the latest software version!");

    EXPECT_EQ(canCheck(), 1);
    EXPECT_EQ(CheckCount(), 1);
    EXPECT_EQ(LastCheckStamp(), NowTimeStamp(Today())) << "midnight of today";
    const WizardState state = StoredState(product_);
    EXPECT_EQ(state.CheckCount, 1u);
    EXPECT_EQ(state.LastCheckDate, Today());
    EXPECT_EQ(state.LastServer, "127.0.0.1");
    EXPECT_TRUE(state.NetStamp[0] != 0 || state.NetStamp[1] != 0) << "the server's NetStamp is kept";

    // Checked today: an automatic check is not due again.
    const CheckOutcome again = Check(true);
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.status, 0);
    ExpectListing("version request product 4711: current version\n");
}

TEST_F(VersionCheck, NewerVersionNotDownloadedKeepsItsMessage) {
    InitialiseWithInterval(7);
    std::string question;
    const CheckOutcome outcome = Check(false, [&] {
        AnswerBox(IDYES);
        question = AnswerBox(IDNO);
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(question, "You do not have the latest software version.\nWould like like to download it now?");
    const WizardState state = StoredState(product_);
    EXPECT_EQ(state.CheckCount, 1u);
    EXPECT_EQ(state.PostDownloadMessage, "Run SETUP.EXE.");
    ExpectListing("version request product 4711: newer version, status 1\n");
}

TEST_F(VersionCheck, RefusalIsShownAndNotCounted) {
    InitialiseWithInterval(7);
    std::string refusal;
    bool pictured = false;
    const CheckOutcome outcome = Check(false, [&] {
        AnswerBox(IDYES);
        HWND box = WaitForOwnDialog(WizardCaption(), IsLibraryBox);
        // The window hid itself before the refusal: shown for a moment without the focus, it is
        // pictured as it ended.
        if (HWND form = FindCheckForm()) {
            ShowWindow(form, SW_SHOWNOACTIVATE);
            RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            pictured = SaveWindowPicture(form, ArtifactFolder() + "\\version-check-form.png");
            ShowWindow(form, SW_HIDE);
        }
        if (box) refusal = AnswerBox(IDOK);
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(refusal, "Version checks are closed today.");
    EXPECT_TRUE(pictured);
    const WizardState state = StoredState(product_);
    EXPECT_EQ(state.CheckCount, 0u);
    EXPECT_EQ(state.LastCheckDate, Today());
    EXPECT_EQ(state.StateFlags & sfVersionInfoReceived, 0u);
    ExpectListing("version request product 4711: refused\n");
}

TEST_F(VersionCheck, ErrorReportIsShown) {
    InitialiseWithInterval(7);
    std::string problem, detail;
    std::vector<std::string> boxes;
    const CheckOutcome outcome = Check(false, [&] {
        AnswerBox(IDYES);
        std::tie(problem, detail) = ReadAndCloseErrorForm(boxes);
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(problem, "Unknown product.");
    EXPECT_EQ(detail, "Code 7");
    for (const std::string& box : boxes) ADD_FAILURE() << "a further box: " << box;
    EXPECT_EQ(CheckCount(), 0);
    ExpectListing("version request product 4711: error report\n");
}

TEST_F(VersionCheck, AutomaticCheckWithinTheIntervalDoesNothing) {
    InitialiseWithInterval(7);
    SetLastCheckDate(Today() - 3);
    const KDW_TIMESTAMP before = LastCheckStamp();
    std::vector<std::string> boxes;
    const CheckOutcome outcome = Check(true, [&] { boxes = AnswerRemainingBoxes(IDNO); });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    for (const std::string& box : boxes) ADD_FAILURE() << "a box: " << box;
    EXPECT_EQ(LastCheckStamp(), before);
    EXPECT_EQ(StoredState(product_).LastCheckDate, Today() - 3);
    ExpectListing("orderd listening on 127.0.0.1\n");  // and nothing asked of it
}

// Days after the last check an automatic check asks first; every answer leaves today as the
// last check, and without a reply no check is counted.
TEST_F(VersionCheck, DayCountQuestionComesFirst) {
    InitialiseWithInterval(0);
    struct Case {
        int days;
        std::string question;
        int answer;
        std::string next;  // the connection question when the first answer was Yes
    } cases[] = {
        {1, "It has been 1 day since you last verified that\nyou have the latest software version.  Would\nyou "
            "like to check your version now?", IDNO, ""},
        {2, "It has been 2 days since you last verified that\nyou have the latest software version.  Would\nyou "
            "like to check your version now?", IDYES, kConnected},
    };
    for (const Case& c : cases) {
        SetLastCheckDate(Today() - c.days);
        std::string question, next;
        std::vector<std::string> more;
        const CheckOutcome outcome = Check(true, [&] {
            question = AnswerBox(c.answer);
            if (c.answer == IDYES) next = AnswerBox(IDNO);  // not connected
            more = AnswerRemainingBoxes();
        });
        EXPECT_EQ(outcome.result, 0) << c.days;
        EXPECT_EQ(outcome.status, 0) << c.days;
        EXPECT_EQ(question, c.question);
        EXPECT_EQ(next, c.next);
        for (const std::string& box : more) ADD_FAILURE() << "a further box: " << box;
        EXPECT_EQ(LastCheckStamp(), NowTimeStamp(Today())) << c.days;
        EXPECT_EQ(CheckCount(), 0) << c.days;
    }
    ExpectListing("orderd listening on 127.0.0.1\n");
}

// orderd speaks TLS with a key none of the pins names: each server is given up on right after
// the handshake, before a byte of the request goes, the next one is tried, and the customer is
// told that no trusted secure connection could be made; no check is counted.
TEST_F(VersionCheck, WrongPinFailsClosedAtEveryServer) {
    if (OrderdPinDigits().empty()) GTEST_SKIP() << "run through with_orderd.sh --tls";
    InitialiseForServer(ServerPort(), 0x10, [](ConfigFile& c) {
        c.Block(TextBlock::ServerList) = "localhost\r\n127.0.0.1\r\n";
        SecureWithPins(c, {PinFromDigits(std::string(64, 'e'))});
    });
    ASSERT_TRUE(lib.Loaded());
    std::string box, log;
    std::vector<std::string> more;
    {
        ProgressLogWatch watch;
        const CheckOutcome outcome = Check(false, [&] {
            AnswerBox(IDYES);
            box = OneLine(AnswerBox(IDOK));
            more = AnswerRemainingBoxes();
        });
        log = watch.Longest();
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.status, 0);
    }
    EXPECT_EQ(box.rfind("No secure connection that this program trusts could be made to the Version Server; nothing "
                        "was sent. ", 0), 0u) << box;
    for (const std::string& b : more) ADD_FAILURE() << "a further box: " << b;
    const std::string wrongPin =
        "ERROR:\tThe server's key is not one this program trusts (no pin matches it); nothing was sent to it";
    // The last server's line may go with the window before the log is read; the first stays.
    const size_t failed = log.find(wrongPin);
    ASSERT_NE(failed, std::string::npos) << log;
    EXPECT_NE(log.find("Connecting to Version Server #2...", failed), std::string::npos) << log;
    EXPECT_EQ(CheckCount(), 0);
    ExpectListing("TLS handshake done\n!version request\n");
}

// A newer version downloaded from a real FTP server on 127.0.0.1, which with_ftpd.sh starts
// around with_orderd.sh: the reply's address names the server's port; "setup.zip" is served to
// anonymous and to "kdwtest" with "ftp-pass", "members\setup.zip" to "kdwtest" only. orderd
// answers with --version-reply newer, --download-url and --update-status as the case says.
class VersionDownload : public VersionCheck {
protected:
    void SetUp() override {
        VersionCheck::SetUp();
        if (Environment("KDW_TEST_FTP_ROOT").empty()) GTEST_SKIP() << "run through with_ftpd.sh";
    }

    // A file in the served folder, by its path there.
    static std::string Served(const std::string& file = "setup.zip") { return Environment("KDW_TEST_FTP_ROOT") + "\\" + file; }
    static std::string Local() { return HostDirectory() + "setup.zip"; }

    // The check with its two questions answered Yes; the boxes that follow.
    std::vector<std::string> CheckAndDownload(CheckOutcome& outcome) {
        DeleteFileA(Local().c_str());
        std::vector<std::string> closing;
        outcome = Check(false, [&] {
            AnswerBox(IDYES);  // connected
            AnswerBox(IDYES);  // download it
            closing = AnswerRemainingBoxes();
        });
        return closing;
    }

    void ExpectDownloaded(short expectedStatus, const std::string& servedFile = "setup.zip") {
        InitialiseWithInterval(7);
        const std::string served = Served(servedFile);
        if (!FileExists(served)) WriteFileText(served, std::string(150000, 'u') + "the newer version");
        CheckOutcome outcome;
        const std::vector<std::string> closing = CheckAndDownload(outcome);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.status, expectedStatus);
        EXPECT_EQ(ReadFileText(Local()), ReadFileText(served));
        EXPECT_FALSE(ReadFileText(Local()).empty());
        EXPECT_TRUE(std::any_of(closing.begin(), closing.end(),
                                [](const std::string& box) { return box.find("Run SETUP.EXE.") != std::string::npos; }))
            << "the reply's post-download message closes the download";
        DeleteFileA(Local().c_str());
        EXPECT_EQ(StoredState(product_).CheckCount, 1u);
    }

    // A configuration with the vendor's update key that with_ftpd.sh made.
    void InitialiseWithUpdateKey() {
        const std::string hex = Environment("KDW_TEST_UPDATE_KEY");
        ASSERT_EQ(hex.size(), 128u) << "run through with_ftpd.sh --signed-update";
        UpdatePublicKey key{};
        for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
        // Installed: 2.00.0; with_ftpd.sh signed the release for 2.00.1.
        InitialiseForServer(ServerPort(), 0x10, [&](ConfigFile& c) {
            c.SetBytes(ConfigField::UpdatePublicKey, key);
            c.SetSingle(ConfigField::PublishedVersion, 2.0f);
            c.SetNumber(ConfigField::PublishedRelease, 0);
        });
    }

    // The check with the connection question answered Yes and the download offer as `download`
    // says; the boxes that follow, the earlier local file `local` left in place before.
    std::vector<std::string> CheckOverEarlierFile(const std::string& local, CheckOutcome& outcome, bool download = true) {
        WriteFileText(local, "the earlier file");
        std::vector<std::string> boxes;
        outcome = Check(false, [&] {
            AnswerBox(IDYES);  // connected
            if (download) AnswerBox(IDYES);
            boxes = AnswerRemainingBoxes();
        });
        return boxes;
    }
};

// Update status 1, anonymous logon (the configuration's service address as password).
TEST_F(VersionDownload, NewerVersionOfStatusOneIsDownloaded) {
    ExpectDownloaded(2);
    ExpectListing("version request product 4711: newer version, status 1\n");
}

// Another update status, with the logon the reply's address names: the file stands where only
// that user may fetch it.
TEST_F(VersionDownload, NewerVersionOfAnotherStatusIsDownloadedWithItsLogon) {
    ExpectDownloaded(3, "members\\setup.zip");
    ExpectListing("version request product 4711: newer version, status 2\n");
}

// With the vendor's key configured, an update whose bytes match the signature the order server
// sent is kept; one changed on the way is deleted and the user told.
TEST_F(VersionDownload, SignedUpdateIsKeptAndAChangedOneDeleted) {
    InitialiseWithUpdateKey();
    CheckOutcome outcome;
    std::vector<std::string> closing = CheckAndDownload(outcome);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(ReadFileText(Local()), ReadFileText(Served()));

    // The same reply, but the mirror now serves a changed file under the same name.
    WriteFileText(Served(), ReadFileText(Environment("KDW_TEST_FTP_ROOT") + "\\tampered\\setup.zip"));
    WriteFileText(Local(), "the earlier version");
    outcome = {};
    std::vector<std::string> boxes;
    outcome = Check(false, [&] {
        AnswerBox(IDYES);  // connected
        AnswerBox(IDYES);  // download it
        AnswerBox(IDYES);  // overwrite the earlier version
        boxes = AnswerRemainingBoxes();
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(OneLine(boxes[0]), "The download could not be verified and has been deleted. Please try again later or contact the vendor.");
    EXPECT_EQ(ReadFileText(Local()), "the earlier version");
    EXPECT_FALSE(FileExists(Local() + ".part"));
    DeleteFileA(Local().c_str());
    ExpectListing("version request product 4711: newer version, status 1, signed for version 2.00.1\n");
}

// A genuine signature for an older version is refused before anything is asked or fetched; the
// earlier file stays as it was.
TEST_F(VersionDownload, SignedDowngradeIsRefused) {
    InitialiseWithUpdateKey();
    CheckOutcome outcome;
    const std::vector<std::string> boxes = CheckOverEarlierFile(Local(), outcome, false);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(OneLine(boxes[0]), "The update offered installs version 1.00.0, which is not newer than the version "
                                 "2.00.0 you have. It was not downloaded.");
    EXPECT_EQ(ReadFileText(Local()), "the earlier file");
    DeleteFileA(Local().c_str());
    ExpectListing("version request product 4711: newer version, status 1, signed for version 1.00.0\n");
}

// The release's signature replaced by one the vendor made for another name, while the server
// runs: the server no longer offers it, and nothing is fetched.
TEST_F(VersionDownload, UpdateSignedForAnotherNameIsNotOffered) {
    InitialiseWithUpdateKey();
    const std::string work = Environment("KDW_TEST_FTP_WORK");
    ASSERT_TRUE(CopyFileA((work + "\\renamed.sig").c_str(), (work + "\\release\\setup.zip.sig").c_str(), FALSE));
    WriteFileText(Local(), "the earlier file");
    std::string problem;
    std::vector<std::string> boxes;
    const CheckOutcome outcome = Check(false, [&] {
        AnswerBox(IDYES);  // connected
        problem = ReadAndCloseErrorForm(boxes).first;
    });
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(problem, "The update cannot be offered at this time.");
    for (const std::string& box : boxes) ADD_FAILURE() << "a further box: " << box;
    EXPECT_EQ(ReadFileText(Local()), "the earlier file");
    DeleteFileA(Local().c_str());
    ExpectListing("newer version not offered: the signature is for \"other.zip\" but the download_url names "
                  "\"setup.zip\"\n");
}

// Whatever the key setting, a name that Windows could load beside the program as part of it is
// refused before anything is fetched, and a file of that name stays as it was (the names one by
// one are the engine's table).
TEST_F(VersionDownload, NameWindowsLoadsBesideTheProgramIsRefused) {
    InitialiseWithInterval(7);
    const std::string local = HostDirectory() + "version.dll";
    WriteFileText(Served("version.dll"), "a library from the server");
    CheckOutcome outcome;
    const std::vector<std::string> boxes = CheckOverEarlierFile(local, outcome);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(OneLine(boxes[0]), "The file \"version.dll\" of the download address is refused: Windows could load a "
                                 "file of that name beside this program as part of it. Nothing was downloaded or "
                                 "changed.");
    EXPECT_EQ(ReadFileText(local), "the earlier file");
    DeleteFileA(local.c_str());
    ExpectListing("version request product 4711: newer version, status 1\n");
}

}  // namespace
}  // namespace kdw

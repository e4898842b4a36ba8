// Downloads through the DLL from real FTP servers on 127.0.0.1, which with_ftpd.sh starts
// (pyftpdlib or vsftpd): a large file byte for byte in active and passive mode, the step to
// passive mode when the active data connection does not come, a server without SIZE, error
// replies with and without the demo's failure text, logon, an unknown host, Cancel, the checks
// made before anything is fetched, and explicit TLS: a secured download byte for byte, a server
// whose key is not trusted and one that offers no TLS, both told nothing.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/text.h"
#include "core/library_version.h"
#include "ftp/ftp_progress.h"
#include "online_order_fixture.h"
#include "window_picture.h"

namespace kdw::test {
namespace {

constexpr int kFtpMemo = 100;
constexpr int kFtpGauge = 102;
constexpr int kOptionsAbout = 602;     // the wizard's Options menu: "About"
constexpr int kAboutDemoButton = 105;  // the about box's "Download Demo"
constexpr size_t kBigSize = 100u * 1024 * 1024;

bool IsFtpWindow(HWND d) { return GetDlgItem(d, kFtpMemo) && GetDlgItem(d, kFtpGauge); }

// A file of `size` bytes that differ from one position to the next and from one run to the next.
void WriteServedFile(const std::string& path, size_t size, uint32_t seed) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<uint32_t> block(1 << 18);
    uint32_t x = seed | 1;
    for (size_t written = 0; written < size;) {
        for (uint32_t& word : block) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            word = x;
        }
        const size_t n = std::min(size - written, block.size() * sizeof(uint32_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        written += n;
    }
}

// Compares two files block by block; the first difference, or an empty text when they match.
std::string FileDifference(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return "cannot open " + std::string(!fa ? a : b);
    std::vector<char> ba(1 << 20), bb(1 << 20);
    for (size_t offset = 0;; offset += ba.size()) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount()) return "sizes differ near " + std::to_string(offset);
        if (std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0)
            return "bytes differ in the block at " + std::to_string(offset);
        if (fa.gcount() == 0) return "";
    }
}

std::string MemoText(HWND ftp) { return TextOf(GetDlgItem(ftp, kFtpMemo)); }

// Waits until the window's log shows that the file is coming. When it does not, the log is
// kept in `log` and the window cancelled, so that the test ends.
bool WaitForTransfer(HWND ftp, std::string* log = nullptr) {
    for (int i = 0; i < 600 && IsWindow(ftp); ++i) {
        if (MemoText(ftp).find("Downloading: ") != std::string::npos) return true;
        Sleep(50);
    }
    if (log) *log = MemoText(ftp);
    PostMessageA(ftp, WM_COMMAND, IDCANCEL, 0);
    return false;
}

class FtpDownload : public RegWizard {
protected:
    void SetUp() override {
        if (Environment("KDW_TEST_FTP_PORT").empty()) GTEST_SKIP() << "run through with_ftpd.sh, which starts the FTP server";
        ASSERT_TRUE(lib.Loaded());
        Initialise({.longAgreement = false});
        tag_ = std::to_string(GetCurrentProcessId());
    }

    void TearDown() override {
        for (const std::string& path : cleanUp_) DeleteFileA(path.c_str());
    }

    static int Port() { return std::stoi(Environment("KDW_TEST_FTP_PORT")); }
    static std::string Server() { return Environment("KDW_TEST_FTP_SERVER"); }
    // "127.0.0.1:port/path/name": the served file's address.
    static std::string Address(const std::string& name) {
        return "127.0.0.1:" + std::to_string(Port()) + Environment("KDW_TEST_FTP_PATH") + "/" + name;
    }

    // A name of this run, and the paths of the served file and of the download, both removed after the test.
    std::string Name(const std::string& base) {
        const std::string name = base.substr(0, base.find('.')) + "-" + tag_ + base.substr(base.find('.'));
        cleanUp_.push_back(Environment("KDW_TEST_FTP_ROOT") + "\\" + name);
        cleanUp_.push_back(Local(name));
        cleanUp_.push_back(Local(name) + ".part");
        return name;
    }
    static std::string Served(const std::string& name) { return Environment("KDW_TEST_FTP_ROOT") + "\\" + name; }
    static std::string Local(const std::string& name) { return HostDirectory() + name; }

    // Calls KDW_CV_FtpDownload while `drive` answers the windows from another thread.
    int Download(const std::string& url, const char* user, const char* password, bool showResult,
                 const std::function<void()>& drive) {
        auto download = lib.Get(&KDW_CV_FtpDownload, "KDW_CV_FtpDownload");
        if (!download) return -99;
        std::atomic<bool> returned{false};
        std::thread driver([&] {
            drive();
            // A drive cut short by a failed assertion leaves the boxes after it unanswered:
            // they are closed, so that the call returns and the test reports its failure
            // instead of waiting for ctest's time-out.
            while (!returned) {
                if (HWND box = FindOwnDialog(WizardCaption(), IsLibraryBox)) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                Sleep(50);
            }
        });
        const int result = download(url.c_str(), user, password, 21, showResult ? 1 : 0);
        returned = true;
        driver.join();
        return result;
    }

    // The vendor's choice of data connection: passive from the start, or active.
    void UsePassiveMode(bool passive) {
        Reconfigure([&](ConfigFile& c) { c.SetNumber(ConfigField::FtpPassive, passive ? 1 : 0); });
    }

    // The vendor's choice of explicit TLS, trusting the keys of these pins (none: the system's
    // certificate check).
    void UseTls(const std::vector<KeyPin>& pins) {
        Reconfigure([&](ConfigFile& c) {
            c.SetNumber(ConfigField::FtpTls, 1);
            c.SetPins(ConfigField::FtpKeyPins, pins);
        });
    }
    // The pin of the key the server speaks TLS with (with_ftpd.sh --tls).
    static KeyPin ServerPin() { return PinFromDigits(Environment("KDW_TEST_FTP_PIN")); }
    // The commands the server logged so far.
    static std::string ServerLog() { return ReadFileText(Environment("KDW_TEST_FTP_LOG")); }

    // Downloads a file of `size` bytes, compares it byte for byte and returns the window's log.
    std::string FileArrivesWhole(const std::string& picture, size_t size = kBigSize);

    std::string tag_;
    std::vector<std::string> cleanUp_;
};

std::string FtpDownload::FileArrivesWhole(const std::string& picture, size_t size) {
    const std::string name = Name("big.bin");
    WriteServedFile(Served(name), size, GetTickCount());
    std::string closing, log;
    const int result = Download(Address(name), "anonymous", "tester@example.com", true, [&] {
        HWND ftp = WaitForOwnDialog(WizardCaption(), IsFtpWindow);
        ASSERT_TRUE(ftp) << "no download window";
        ASSERT_TRUE(WaitForTransfer(ftp, &log)) << log;
        SaveWindowPicture(ftp, ArtifactFolder() + "\\" + picture + "_" + Server() + ".png");
        // The window stays, hidden, while the closing message is up: its log is complete then.
        WaitForOwnDialog(WizardCaption(), IsLibraryBox);
        log = MemoText(ftp);
        closing = AnswerBox(IDOK);
    });
    EXPECT_EQ(result, 1) << lib.LastError();
    EXPECT_EQ(closing, UpperCase(Local(name)) + " was successfully downloaded.");
    EXPECT_NE(log.find("Connected to FTP Server #1"), std::string::npos) << log;
    // vsftpd announces the size with its "150"; pyftpdlib answers "125" without one and SIZE
    // with it.
    EXPECT_NE(log.find("Downloading: " + UpperCase(name) + " (" + GroupedNumber((size + 500) / 1000) + " kb)"),
              std::string::npos) << log;
    EXPECT_EQ(FileDifference(Served(name), Local(name)), "");
    EXPECT_FALSE(FileExists(Local(name) + ".part"));
    return log;
}

TEST_F(FtpDownload, LargeFileArrivesByteForByte) { FileArrivesWhole("ftp_download"); }

TEST_F(FtpDownload, LargeFileArrivesByteForByteInPassiveMode) {
    UsePassiveMode(true);
    FileArrivesWhole("ftp_download_passive");
}

// Explicit TLS (with_ftpd.sh --tls): the server demands it for the log-on and for every data
// connection, so a file that arrives came through TLS. Active mode is configured and not used.
void ExpectSecured(const std::string& log) {
    EXPECT_NE(log.find("Securing the Connection (TLS)"), std::string::npos) << log;
    EXPECT_NE(log.find(", the server's key is a pinned one"), std::string::npos) << log;
    EXPECT_EQ(log.find("trying passive mode"), std::string::npos) << log;
}

TEST_F(FtpDownload, SecuredFileArrivesByteForByte) {
    UsePassiveMode(false);
    UseTls({ServerPin()});
    ExpectSecured(FileArrivesWhole("ftp_download_tls", 3u * 1024 * 1024 + 17));
}

TEST_F(FtpDownload, SecuredLargeFileArrivesByteForByte) {
    UsePassiveMode(false);
    UseTls({ServerPin()});
    ExpectSecured(FileArrivesWhole("ftp_download_tls"));
}

// A server whose key is not the pinned one, or whose certificate the system does not trust (one
// of its own making), gets nothing after the handshake: no log-on, no file.
TEST_F(FtpDownload, UntrustedServerGetsNothing) {
    KeyPin wrong = ServerPin();
    wrong[7] ^= 0x01;
    const struct {
        const char* what;
        std::vector<KeyPin> pins;
        const char* logged;
    } cases[] = {
        {"another key's pin", {wrong}, "The server's key is not one this program trusts (no pin matches it)"},
        {"no pin, a certificate of its own making", {}, "The server's certificate is not valid for 127.0.0.1"},
    };
    const std::string name = Name("secret.bin");
    WriteServedFile(Served(name), 300000, 3);
    for (const auto& c : cases) {
        UseTls(c.pins);
        std::string box, log;
        const int result = Download(Address(name), "anonymous", "tester@example.com", true, [&] {
            HWND ftp = WaitForOwnDialog(WizardCaption(), IsFtpWindow);
            ASSERT_TRUE(ftp) << "no download window";
            for (int i = 0; i < 600 && !FindOwnDialog(WizardCaption(), IsLibraryBox); ++i) Sleep(50);
            log = MemoText(ftp);
            box = AnswerBox(IDOK);
        });
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_TRUE(box.starts_with("No secure connection that this program trusts could be made to the FTP Server; "
                                    "nothing was sent."))
            << c.what << ": " << box;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        EXPECT_FALSE(FileExists(Local(name))) << c.what;
        EXPECT_FALSE(FileExists(Local(name) + ".part")) << c.what;
    }
    const std::string served = ServerLog();
    EXPECT_NE(served.find("AUTH TLS"), std::string::npos) << served;
    EXPECT_EQ(served.find("USER anonymous"), std::string::npos) << served;
}

// A server without TLS (pyftpdlib's plain handler) answers AUTH TLS with an error: the download
// ends with a clear message and the server hears nothing more, neither the log-on nor QUIT.
TEST_F(FtpDownload, ServerWithoutTlsHearsNothingMore) {
    UseTls({});
    const std::string name = Name("plain.bin");
    WriteServedFile(Served(name), 3000, 9);
    std::string box;
    const int result = Download(Address(name), "anonymous", "tester@example.com", true, [&] { box = AnswerBox(IDOK); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(box.starts_with("The FTP Server does not offer TLS (5")) << box;
    EXPECT_NE(OneLine(box).find("the file was not downloaded, so that nothing goes in the clear."), std::string::npos)
        << box;
    EXPECT_FALSE(FileExists(Local(name)));
    const std::string served = ServerLog();
    const size_t auth = served.find("AUTH TLS");
    ASSERT_NE(auth, std::string::npos) << served;
    for (const char* command : {"USER", "PASS", "QUIT", "RETR"})
        EXPECT_EQ(served.find(command, auth), std::string::npos) << command << "\n" << served;
}

// A router that drops the server's active data connection: the download starts again in
// passive mode on its own, and a server without SIZE keeps the size unknown. Both arrive whole.
TEST_F(FtpDownload, OtherServersStillGetTheFileWhole) {
    const std::string name = Name("router.txt");
    WriteServedFile(Served(name), 300000, 5);
    const struct {
        const char* user;
        const char* password;
        const char* logged;  // a line the log must show
        const char* absent;  // and one it must not
    } cases[] = {
        {"kdwrouter", "router-pass", "No data connection came from the server: trying passive mode", "(0 kb)"},
        {"kdwnosize", "nosize-pass", "(0 kb)", "trying passive mode"},
    };
    for (const auto& c : cases) {
        DeleteFileA(Local(name).c_str());
        std::string log;
        const int result = Download(Address(name), c.user, c.password, true, [&] {
            HWND ftp = WaitForOwnDialog(WizardCaption(), IsFtpWindow);
            ASSERT_TRUE(ftp) << "no download window";
            // The window stays, hidden, while the closing message is up (the fall-back waits for
            // the time-out first).
            for (int i = 0; i < 600 && !FindOwnDialog(WizardCaption(), IsLibraryBox); ++i) Sleep(50);
            log = MemoText(ftp);
            AnswerBox(IDOK);
        });
        EXPECT_EQ(result, 1) << c.user << ": " << lib.LastError() << "\n" << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.user << ": " << log;
        EXPECT_EQ(log.find(c.absent), std::string::npos) << c.user << ": " << log;
        EXPECT_EQ(FileDifference(Served(name), Local(name)), "") << c.user;
    }
}

TEST_F(FtpDownload, MissingFileEndsWithTheServersReply) {
    const std::string name = Name("absent.zip");
    std::string box;
    const int result = Download(Address(name), "anonymous", "tester@example.com", true, [&] { box = AnswerBox(IDOK); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(box.starts_with("FTP Server Error: 550")) << box;
    EXPECT_FALSE(FileExists(Local(name)));
    EXPECT_FALSE(FileExists(Local(name) + ".part"));
}

// The about box's demo download asks first, and a missing demo names the other ways to get it.
TEST_F(FtpDownload, MissingDemoTellsOtherWaysToGetIt) {
    const std::string name = Name("demo.zip");
    Reconfigure([&](ConfigFile& c) { c.SetText(ConfigField::DemoUrl, Address(name)); });
    const WizardState contacts = StoredState(product_);
    std::string question, failure;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        PostMessageA(w, WM_COMMAND, kOptionsAbout, 0);
        HWND about = WaitForOwnDialog(WizardCaption(), [](HWND d) { return GetDlgItem(d, kAboutDemoButton) != nullptr; });
        ASSERT_TRUE(about) << "no about box";
        PostMessageA(about, WM_COMMAND, MAKEWPARAM(kAboutDemoButton, BN_CLICKED), 0);
        for (int i = 0; i < 400 && IsWindow(about) && IsWindowVisible(about); ++i) Sleep(25);
        question = AnswerBox(IDYES);
        failure = AnswerBox(IDOK);
        // The wizard comes back once the download's window is gone.
        for (int i = 0; i < 400 && !IsWindowVisible(w); ++i) Sleep(25);
        Settle(w);
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(OneLine(question), "To download the demo, you must be connected to the Internet.  Are you connected to the Internet?");
    // The wizard's contact texts: the fourth, first, second and third.
    EXPECT_EQ(OneLine(failure),
              "The demo could not be downloaded at this time.  Please try to download the demo at a later time.  "
              "Alternately, you can request a demo by calling " + contacts.Contact(ContactText::ServicePhone) + " (or " +
                  contacts.Contact(ContactText::ServiceUSPhone) + ", in the USA only), e-mailing " +
                  contacts.Contact(ContactText::ServiceEMail) + " or faxing " + contacts.Contact(ContactText::ServiceFax) + ".");
    EXPECT_FALSE(contacts.Contact(ContactText::ServiceEMail).empty());
}

TEST_F(FtpDownload, LogsOnAsTheGivenUser) {
    const std::string name = Name("private.txt");
    WriteServedFile(Served(name), 3000, 7);
    const struct {
        const char* password;
        int result;
        const char* box;
    } cases[] = {{"ftp-pass", 1, ""}, {"wrong", 0, "FTP Server Error: 530"}};
    for (const auto& c : cases) {
        DeleteFileA(Local(name).c_str());
        std::string box;
        const int result = Download(Address(name), "kdwtest", c.password, false, [&] {
            if (*c.box) box = AnswerBox(IDOK);
        });
        EXPECT_EQ(result, c.result) << c.password;
        EXPECT_TRUE(box.starts_with(c.box)) << box;
        EXPECT_EQ(FileExists(Local(name)), c.result == 1) << c.password;
        if (c.result == 1) {
            EXPECT_EQ(FileDifference(Served(name), Local(name)), "");
        }
    }
}

TEST_F(FtpDownload, UnknownHostEndsWithTheConnectionFailure) {
    std::string box;
    const int result = Download("no-such-host.invalid/file.zip", "anonymous", "tester@example.com", true,
                                [&] { box = AnswerBox(IDOK); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(OneLine(box), std::string(kWizardDisplayName) + " was unable to connect to the FTP Server at this time.");
}

// Cancel in the middle of the transfer: the earlier file of the name is still there, unchanged.
// The user "kdwslow" gets the file at about 10 MB/s: at full speed it can arrive whole before the
// click does.
TEST_F(FtpDownload, CancelKeepsTheEarlierFile) {
    const std::string name = Name("update.bin");
    WriteServedFile(Served(name), kBigSize, 11);
    WriteFileText(Local(name), "the earlier version");
    std::string question;
    bool cancelledMidway = false;
    const int result = Download(Address(name), "kdwslow", "slow-pass", true, [&] {
        question = AnswerBox(IDYES);
        HWND ftp = WaitForOwnDialog(WizardCaption(), IsFtpWindow);
        ASSERT_TRUE(ftp);
        std::string log;
        ASSERT_TRUE(WaitForTransfer(ftp, &log)) << log;
        cancelledMidway = FileExists(Local(name) + ".part");
        PostMessageA(ftp, WM_COMMAND, IDCANCEL, 0);
        AnswerRemainingBoxes();  // none, unless the file was complete before Cancel came
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(question, "Is it OK to overwrite " + UpperCase(Local(name)) + "?");
    EXPECT_TRUE(cancelledMidway) << "the transfer had not begun";
    // Not the whole file in a failure's message: a replaced one is 100 MB.
    EXPECT_EQ(ReadFileText(Local(name)).substr(0, 64), "the earlier version");
    EXPECT_FALSE(FileExists(Local(name) + ".part"));
}

// Addresses and names refused before any connection, and an overwrite the user declines.
TEST_F(FtpDownload, RefusedBeforeAnythingIsFetched) {
    const std::string kept = Name("kept.txt");
    WriteFileText(Local(kept), "keep me");
    const struct {
        std::string url;
        int answer;
        std::string box;
    } cases[] = {
        {"127.0.0.1", IDOK, "\"127.0.0.1\" is an invalid FTP URL!"},
        {"127.0.0.1/pub/..", IDOK, "The file name \"..\" of the download address cannot be used:"},
        {"127.0.0.1/pub/nul.txt", IDOK, "The file name \"nul.txt\" of the download address cannot be used:"},
        {"127.0.0.1/pub/", IDOK, "The file name \"\" of the download address cannot be used:"},
        // Names the system would take for a console or a port, or cut at a control character.
        {"127.0.0.1/pub/CONIN$", IDOK, "The file name \"CONIN$\" of the download address cannot be used:"},
        {"127.0.0.1/pub/com\xB9.zip", IDOK, "The file name \"com\xB9.zip\" of the download address cannot be used:"},
        {"127.0.0.1/pub/setup\x01.exe", IDOK, "The file name \"setup?.exe\" of the download address cannot be used:"},
        {Address(kept), IDNO, "Is it OK to overwrite " + UpperCase(Local(kept)) + "?"},
    };
    for (const auto& c : cases) {
        std::string box;
        bool windowShown = false;
        const int result = Download(c.url, "anonymous", "tester@example.com", true, [&] {
            box = AnswerBox(c.answer);
            windowShown = FindOwnDialog(WizardCaption(), IsFtpWindow) != nullptr;
        });
        EXPECT_EQ(result, 0) << c.url;
        EXPECT_TRUE(box.starts_with(c.box)) << c.url << ": " << box;
        EXPECT_FALSE(windowShown) << c.url;
    }
    EXPECT_EQ(ReadFileText(Local(kept)), "keep me");
}

}  // namespace
}  // namespace kdw::test

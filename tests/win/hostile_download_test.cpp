// The download form against a hostile FTP server (hostile_peer.py replaying vsftpd's recorded
// exchange, transcripts/ftp_vsftpd.json): garbage, a reply line with no end, silence, and the
// exchange cut or stalled at the points of the table. Each ends with a clear box and leaves the
// earlier file of the name as it was; only the whole exchange replaces it.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/text.h"
#include "core/library_version.h"
#include "hostile_peer_plan.h"

namespace kdw::test {
namespace {

// The file the recorded server sends (its "D" step), 62 bytes.
constexpr const char* kServedFile = "Kdw32 test download: the peer sends these bytes as the file.\r\n";
constexpr const char* kEarlierFile = "the earlier version";

class HostileDownload : public RegWizard {
protected:
    void SetUp() override {
        if (!HostilePeerRunning()) GTEST_SKIP() << "run through with_hostile_peer.sh, which starts the peer";
        ASSERT_TRUE(lib.Loaded());
        Initialise({.longAgreement = false});
        name_ = "hostile-" + std::to_string(GetCurrentProcessId()) + ".txt";
    }

    void TearDown() override {
        DeleteFileA(Local().c_str());
        DeleteFileA((Local() + ".part").c_str());
    }

    std::string Local() const { return HostDirectory() + name_; }

    // Downloads over the earlier file as the peer's plan says: the download's result, and the
    // text of the box that ended it.
    int Download(const std::string& plan, std::string& box) {
        SetHostilePeerPlan(plan);
        WriteFileText(Local(), kEarlierFile);
        auto download = lib.Get(&KDW_CV_FtpDownload, "KDW_CV_FtpDownload");
        if (!download) return -99;
        std::string question;
        std::thread driver([&] {
            question = AnswerBox(IDYES);
            box = OneLine(AnswerBox(IDOK));
        });
        const std::string url = "127.0.0.1:" + std::to_string(HostilePeerPort()) + "/pub/" + name_;
        const int result = download(url.c_str(), "anonymous", "tester@example.com", 21, 1);
        driver.join();
        EXPECT_EQ(question, "Is it OK to overwrite " + UpperCase(Local()) + "?") << plan;
        return result;
    }

    std::string name_;
};

TEST_F(HostileDownload, EndsWithAClearMessageAndKeepsTheEarlierFile) {
    const std::string file = UpperCase(name_);
    const std::string noConnection = std::string(kWizardDisplayName) + " was unable to connect to the FTP Server at this time.";
    const std::string closed = "The FTP Server closed the connection before " + file + " arrived.";
    const std::string stalled = "No data of " + file + " came for 10 seconds.";
    // Cut points in the recorded exchange: greeting 0-19, 230 20-42, 200 43-73, PORT's 200
    // 74-124, the 150 with the size 125-216, the file 217-278, 226 279-302, 221 303-316.
    const struct {
        const char* plan;
        const char* what;
        std::string box;       // how the box begins
        std::string otherBox;  // another beginning, where two events race, or empty
    } cases[] = {
        {"garbage", "garbage lines, then silence", noConnection, ""},
        {"endless", "a reply line with no end", "The FTP Server sent a reply line longer than 254 characters;", ""},
        {"silent", "nothing at all", noConnection, ""},
        {"cut 10", "inside the greeting", closed, ""},
        {"cut 20", "after the greeting", closed, ""},
        {"cut 100", "inside the reply to PORT", closed, ""},
        {"cut 200", "inside the size reply", closed, ""},
        {"cut 217", "after the size reply", closed, ""},
        // The server's data connection never comes: the download starts again in passive mode,
        // which this peer, done with its one exchange, does not answer.
        {"stall 217", "after the size reply, no data connection", noConnection, ""},
        {"stall 240", "inside the data, the data connection open", stalled, ""},
        {"cut 240", "inside the data", "The download of " + file + " ended after 23 of 62 bytes.", closed},
        // The whole file with its announced size, but the server never confirms it: a server
        // that broke off looks the same, so nothing is kept.
        {"cut 279", "after the data, before the closing reply", closed, ""},
        {"stall 279", "after the data, no closing reply", stalled, ""},
    };
    for (const auto& c : cases) {
        std::string box;
        const int result = Download(c.plan, box);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_TRUE(box.starts_with(c.box) || (!c.otherBox.empty() && box.starts_with(c.otherBox)))
            << c.what << ": " << box;
        EXPECT_EQ(ReadFileText(Local()), kEarlierFile) << c.what;
        EXPECT_FALSE(FileExists(Local() + ".part")) << c.what;
    }
}

// The recorded exchange played to its end: the closing reply follows the data, and the file is
// kept.
TEST_F(HostileDownload, WholeExchangeWithTheClosingReplyKeepsTheFile) {
    std::string box;
    const int result = Download("cut 100000", box);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(box, UpperCase(Local()) + " was successfully downloaded.");
    EXPECT_EQ(ReadFileText(Local()), kServedFile);
    EXPECT_FALSE(FileExists(Local() + ".part"));
}

}  // namespace
}  // namespace kdw::test

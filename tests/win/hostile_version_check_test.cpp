// The version check against a hostile order server (hostile_peer.py replaying orderd's recorded
// version exchange, transcripts/version_orderd.json): garbage, a reply without end, silence, the
// reply cut, stalled or reset at the points of the table. Each ends with one clear box and no
// check counted; so does a check secured with TLS against a peer that speaks no TLS; and a
// server name that cannot be looked up gives way to the next server.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/library_version.h"
#include "hostile_peer_plan.h"
#include "progress_log_watch.h"

namespace kdw::test {
namespace {

class HostileVersionCheck : public OnlineOrder {
protected:
    void SetUp() override {
        if (!HostilePeerRunning()) GTEST_SKIP() << "run through with_hostile_peer.sh, which starts the peer";
    }

    // A silent server is given up on after the configured time-out.
    void InitialiseForPeer(const char* servers = "127.0.0.1\r\n") {
        InitialiseForServer(HostilePeerPort(), 0x10, [&](ConfigFile& c) {
            c.SetNumber(ConfigField::ServerTimeOut, 3);
            c.Block(TextBlock::ServerList) = servers;
        });
    }

    // KDW_CV_CheckVersion asked by the user (no day-count question), while `user` answers the
    // boxes on another thread; the result and the status.
    std::pair<int, short> Check(const std::function<void()>& user) {
        short status = -99;
        std::thread answering(user);
        const int result = lib.Get(&KDW_CV_CheckVersion, "KDW_CV_CheckVersion")(0, 1, &status);
        answering.join();
        return {result, status};
    }

    long CheckCount() {
        long count = -1;
        EXPECT_EQ(lib.Get(&KDW_CV_GetCheckCount, "KDW_CV_GetCheckCount")(&count), 1);
        return count;
    }
};

TEST_F(HostileVersionCheck, EndsWithAClearMessageAndCountsNoCheck) {
    const std::string failed = std::string(kWizardDisplayName) + " was unable to check your software version at this time.";
    const std::string invalid = "Invalid Data Signature/Version";
    // Cut points in the recorded reply (the current version): the header 0-17 (the mark "KD",
    // lengths), the version data 18-592, the authentication block 593-625.
    const struct {
        const char* plan;
        const char* what;
        std::string box;  // a piece of the box
    } cases[] = {
        {"garbage", "garbage", invalid},
        {"endless", "a reply that never ends", invalid},
        {"silent", "nothing at all", failed},
        {"cut 1", "inside the token's mark", failed},
        {"cut 18", "after the token's header", failed},
        {"cut 300", "inside the token's body", failed},
        {"cut 593", "before the authentication block", failed},
        {"stall 9", "inside the token's header, then silence", failed},
        {"stall 300", "inside the token's body, then silence", failed},
        {"reset 18", "reset after the token's header", failed},
        {"reset 300", "reset inside the token's body", failed},
    };
    for (const auto& c : cases) {
        SetHostilePeerPlan(c.plan);
        InitialiseForPeer();
        ASSERT_TRUE(lib.Loaded());
        std::string box;
        std::vector<std::string> more;
        const auto [result, status] = Check([&] {
            AnswerBox(IDYES);  // connected?
            box = OneLine(AnswerBox(IDOK));
            more = AnswerRemainingBoxes();
        });
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_NE(box.find(c.box), std::string::npos) << c.what << ": " << box;
        for (const std::string& b : more) ADD_FAILURE() << c.what << ": a further box: " << b;
        EXPECT_EQ(CheckCount(), 0) << c.what;
    }
}

// A check secured with TLS meets a server that does not speak it: plain text, a handshake the
// server cuts short (right after the client's hello, or inside its own), or silence. Each server
// fails with the reason logged, the next one is tried, and the check ends with one clear box and
// no check counted.
TEST_F(HostileVersionCheck, SecuredCheckFailsClosedWhenTheServerSpeaksNoTls) {
    const struct {
        const char* plan;
        const char* line;  // the log's reason
    } cases[] = {
        {"garbage", "The server answered in plain text, not TLS; nothing was sent to it"},
        {"tls-cut 0", "The server closed the connection during the TLS handshake"},
        {"tls-cut 40", "The server closed the connection during the TLS handshake"},
        {"silent", "The TLS handshake timed out"},
    };
    for (const auto& c : cases) {
        SetHostilePeerPlan(c.plan);
        // Two names of the peer: the first failure is logged while the window goes on to the next.
        InitialiseForServer(HostilePeerPort(), 0x10, [](ConfigFile& config) {
            config.SetNumber(ConfigField::ServerTimeOut, 3);
            config.Block(TextBlock::ServerList) = "localhost\r\n127.0.0.1\r\n";
            SecureWithPins(config, {PinFromDigits(std::string(64, 'e'))});
        });
        ASSERT_TRUE(lib.Loaded());
        std::string box, log;
        std::vector<std::string> more;
        {
            ProgressLogWatch watch;
            const auto [result, status] = Check([&] {
                AnswerBox(IDYES);  // connected?
                box = OneLine(AnswerBox(IDOK));
                more = AnswerRemainingBoxes();
            });
            log = watch.Longest();
            EXPECT_EQ(result, 0) << c.plan;
            EXPECT_EQ(status, 0) << c.plan;
        }
        EXPECT_EQ(box.rfind("No secure connection that this program trusts could be made to the Version Server", 0), 0u)
            << c.plan << ": " << box;
        for (const std::string& b : more) ADD_FAILURE() << c.plan << ": a further box: " << b;
        EXPECT_NE(log.find("INFO:\tSecuring the Connection (TLS)\r\nERROR:\t" + std::string(c.line)), std::string::npos)
            << c.plan << ": " << log;
        EXPECT_NE(log.find("Connecting to Version Server #2..."), std::string::npos) << c.plan << ": " << log;
        EXPECT_EQ(CheckCount(), 0) << c.plan;
    }
}

// The servers are tried in random order: the check is repeated until the name that cannot be
// looked up came first at least once, and every round reaches the real server.
TEST_F(HostileVersionCheck, UnknownHostGivesWayToTheNextServer) {
    SetHostilePeerPlan("cut 100000");  // the whole recorded exchange
    bool lookupFailedFirst = false;
    for (int round = 0; round < 12 && !lookupFailedFirst; ++round) {
        InitialiseForPeer("nonexistent.invalid\r\n127.0.0.1\r\n");
        ASSERT_TRUE(lib.Loaded());
        std::string latest, log;
        std::vector<std::string> more;
        {
            ProgressLogWatch watch;
            const auto [result, status] = Check([&] {
                AnswerBox(IDYES);
                latest = AnswerBox(IDOK);
                more = AnswerRemainingBoxes();
            });
            log = watch.Longest();
            EXPECT_EQ(status, 1) << log;
        }
        EXPECT_EQ(latest, "You already have the latest software version!") << log;
        for (const std::string& b : more) ADD_FAILURE() << "a further box: " << b;
        lookupFailedFirst = log.find("Connected to Version Server #2") != std::string::npos;
        if (lookupFailedFirst) {
            EXPECT_NE(log.find("INFO:\tDNS Lookup: Resolving Domain Name\r\nERROR:\t"), std::string::npos) << log;
            EXPECT_NE(log.find("Connecting to Version Server #2..."), std::string::npos) << log;
        }
    }
    EXPECT_TRUE(lookupFailedFirst) << "the name that cannot be looked up never came first";
}

}  // namespace
}  // namespace kdw::test

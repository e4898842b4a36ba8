// The mail form against a hostile mail server (hostile_peer.py replaying aiosmtpd's recorded
// exchange, transcripts/smtp_aiosmtpd.json): the resume of a kept confirmation meets garbage, a
// reply line with no end, silence, and the exchange cut or stalled at the points of the table.
// Each ends with a clear box, and the mail stays kept in CONFIRM.TXT with its flag. A mail host
// whose name cannot be looked up gives way to the next one.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "confirmation_resume_fixture.h"
#include "core/library_version.h"
#include "hostile_peer_plan.h"
#include "progress_log_watch.h"

namespace kdw::test {
namespace {

class HostileMail : public ConfirmationResume {
protected:
    void SetUp() override {
        if (!HostilePeerRunning()) GTEST_SKIP() << "run through with_hostile_peer.sh, which starts the peer";
    }
};

TEST_F(HostileMail, EndsWithAClearMessageAndKeepsTheMail) {
    const std::string unanswered =
        std::string(kWizardDisplayName) + " was unable to send e-mail at this time.  The e-mail will be sent at a later time.";
    const std::string closed = "The SMTP Server closed the connection before it took the e-mail.";
    // Cut points in the recorded exchange: greeting 0-32, HELO's 250 33-47, MAIL's 250 48-55,
    // RCPT's 250 56-63, the 354 64-100, the mail's 250 101-108, 221 109-117.
    const struct {
        const char* plan;
        const char* what;
        std::string box;
    } cases[] = {
        {"garbage", "garbage lines", "The SMTP Server sent a line that is not an SMTP reply; the e-mail was not sent."},
        {"endless", "a reply line with no end", "The SMTP Server sent a reply line of 512 or more characters;"},
        {"silent", "nothing at all", unanswered},
        {"cut 3", "inside the greeting's code", closed},
        {"cut 20", "inside the greeting", closed},
        {"cut 33", "after the greeting", closed},
        {"cut 40", "inside the reply to HELO", closed},
        {"stall 40", "inside the reply to HELO, then silence", unanswered},
        {"cut 64", "after the recipient's 250", closed},
        {"cut 80", "inside the 354", closed},
        {"cut 101", "after the mail's text went, before its 250", closed},
        {"stall 101", "after the mail's text went, silence", unanswered},
        {"cut 109", "after the mail's 250, before the 221", closed},
    };
    for (const auto& c : cases) {
        SetHostilePeerPlan(c.plan);
        Start(0, true, HostilePeerPort());
        ASSERT_TRUE(lib.Loaded());
        std::string box;
        std::vector<std::string> more;
        std::thread answer([&] {
            AnswerBox(IDYES);  // connected?
            box = OneLine(AnswerBox(IDOK));  // waits out a silent server's time-out
            more = AnswerRemainingBoxes();
        });
        EXPECT_EQ(lib.Get(&KDW_RW_ResumeUpload, "KDW_RW_ResumeUpload")(), 0) << c.what << ": the mail still waits";
        answer.join();
        EXPECT_TRUE(box.starts_with(c.box)) << c.what << ": " << box;
        for (const std::string& b : more) ADD_FAILURE() << c.what << ": a further box: " << b;
        EXPECT_EQ(ReadFileText(ConfirmPath()), "A KEPT CONFIRMATION\r\n") << c.what;
        const WizardState state = StoredState(product_);
        EXPECT_NE(state.StateFlags & sfConfirmPending, 0u) << c.what;
        EXPECT_EQ(state.ConfirmRetries, 1) << c.what;
    }
}

// The hosts are tried in random order: the resume is repeated until the name that cannot be
// looked up came first at least once, and every round delivers the mail to the real server.
TEST_F(HostileMail, UnknownHostGivesWayToTheNextMailHost) {
    SetHostilePeerPlan("cut 100000");  // the whole recorded exchange
    bool lookupFailedFirst = false;
    for (int round = 0; round < 12 && !lookupFailedFirst; ++round) {
        Start(0, true, HostilePeerPort(), "nonexistent.invalid\r\n127.0.0.1\r\n");
        ASSERT_TRUE(lib.Loaded());
        std::vector<std::string> boxes;
        std::string log;
        {
            ProgressLogWatch watch;
            EXPECT_EQ(Resume(boxes), 1);
            log = watch.Longest();
        }
        ASSERT_EQ(boxes.size(), 1u) << log;  // connected?
        EXPECT_FALSE(FileExists(ConfirmPath())) << log;
        ExpectCleared();
        lookupFailedFirst = log.find("Connected to SMTP Server #2") != std::string::npos;
        if (lookupFailedFirst) {
            EXPECT_NE(log.find("INFO:\tDNS Lookup: Resolving Domain Name\r\nERROR:\t"), std::string::npos) << log;
            EXPECT_NE(log.find("Connecting to SMTP Server #2..."), std::string::npos) << log;
        }
    }
    EXPECT_TRUE(lookupFailedFirst) << "the name that cannot be looked up never came first";
}

}  // namespace
}  // namespace kdw::test

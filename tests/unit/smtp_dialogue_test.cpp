// The mail dialogue as bytes in and bytes out: the whole exchange, replies in pieces and with
// continuation lines, the failing replies (a goodbye before the message was taken among them),
// the composed message with its dot doubling, and the limits of a command and of the message
// block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/format.h"
#include "common/kdw_error.h"
#include "mail/smtp_dialogue.h"
#include "mail/smtp_texts.h"

namespace kdw {
namespace {

SmtpMessage SampleMessage() {
    SmtpMessage m;
    m.FromAddress = "orders@vendor.example";
    m.ToAddress = "desk@vendor.example";
    m.Subject = "Order Confirmation";
    m.BodyText = {"Receipt", ".", "..two", "x.y", ""};
    return m;
}

// Feeds the replies in order and collects what the client said after each.
std::vector<std::string> Exchange(SmtpDialogue& d, const std::vector<std::string>& replies) {
    std::vector<std::string> said;
    for (const std::string& reply : replies) {
        d.Feed(reply);
        said.push_back(d.TakeOutput());
    }
    return said;
}

TEST(SmtpDialogue, WholeExchangeSendsEachCommandOnceAndEndsAccepted) {
    SmtpDialogue d(SampleMessage(), "host1");
    const std::vector<std::string> said = Exchange(
        d, {"220-mail.example ESMTP\r\n", "220 ready\r\n", "250 hello\r\n", "250 ok\r\n", "250 ok\r\n",
            "354 go ahead\r\n", "250 queued\r\n", "221 bye\r\n"});
    const std::string block =
        "From: orders@vendor.example\r\nTo: desk@vendor.example\r\nSubject: Order Confirmation\r\n"
        "Content-Type: Text/Plain; Charset=\"US-ASCII\"\r\n\r\nReceipt\r\n..\r\n...two\r\nx.y\r\n\r\n\r\n.\r\n";
    EXPECT_EQ(said, (std::vector<std::string>{"", "HELO host1\r\n", "MAIL FROM:<orders@vendor.example>\r\n",
                                              "RCPT TO:<desk@vendor.example>\r\n", "DATA\r\n", block, "QUIT\r\n",
                                              ""}));
    EXPECT_EQ(d.Outcome(), SmtpOutcome::Accepted);
}

// A reply split anywhere (inside the code, between CR and LF) is handled once, when its line end
// has arrived; two replies in one read are both handled.
TEST(SmtpDialogue, RepliesInPiecesAreHandledOnceWhole) {
    SmtpDialogue d(SampleMessage(), "h");
    EXPECT_EQ(Exchange(d, {"2", "20 ready\r", "\n"}), (std::vector<std::string>{"", "", "HELO h\r\n"}));
    d.Feed("250 hi\r\n250 sender ok\r\n");
    EXPECT_EQ(d.TakeOutput(), "MAIL FROM:<orders@vendor.example>\r\nRCPT TO:<desk@vendor.example>\r\n");
    EXPECT_EQ(d.Step(), 3);
    EXPECT_EQ(d.ExpectedCode(), "250");
}

TEST(SmtpDialogue, FailingRepliesEndItWithTheLine) {
    const std::string longLine = "554 " + std::string(300, 'x');
    struct Case {
        std::vector<std::string> replies;
        std::string failure;
    } cases[] = {
        {{"421 busy\r\n"}, "421 busy"},
        {{"220 ok\r\n", "250 hi\r\n", "250 ok\r\n", "251 forwarded\r\n"}, "251 forwarded"},  // RCPT wants 250
        {{"220 ok\r\n", "250 hi\r\n", "550-no\r\n"}, "550-no"},  // also as a continuation line
        {{"220 ok\r\n", "354 what\r\n"}, "354 what"},
        {{longLine + "\r\n"}, longLine.substr(0, 255)},
        // A goodbye before the server confirmed the message leaves the mail undelivered: as a
        // greeting, and after the message went out but before its "250".
        {{"221 closing\r\n"}, "221 closing"},
        {{"220 ok\r\n", "250 hi\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "221 bye\r\n"}, "221 bye"},
        // What no mail server says: bytes without a reply code, and a line that never ends.
        {{std::string("\0\xff HELLO?\r\n", 11)}, mail_text::kNotAReply},
        {{"220 ok\r\n", "2x0 hi\r\n"}, mail_text::kNotAReply},
        {{"220-" + std::string(400, 'x'), std::string(200, 'x')}, Format(mail_text::kReplyTooLong, {512LL})},
        // The same line with its end: too long whether or not its end came with it.
        {{"220-" + std::string(600, 'x') + "\r\n"}, Format(mail_text::kReplyTooLong, {512LL})},
    };
    for (const Case& c : cases) {
        SmtpDialogue d(SampleMessage(), "h");
        Exchange(d, c.replies);
        EXPECT_EQ(d.Outcome(), SmtpOutcome::Failed) << c.failure;
        EXPECT_EQ(d.FailureText(), c.failure);
        d.Feed("250 ok\r\n");
        EXPECT_EQ(d.TakeOutput(), "") << "nothing is said after the end";
    }
}

// A submission: EHLO, STARTTLS, a pause while TLS starts, EHLO again and the log-on the server
// offers over TLS (PLAIN before LOGIN), then the mail as before.
TEST(SmtpDialogue, SubmissionStartsTlsAndLogsOnBeforeTheMail) {
    const SmtpSubmission account{"shop", "s3cret"};
    struct Case {
        std::string offer;                  // the EHLO reply after TLS started
        std::string firstLogOn;             // what the client says to it
        std::vector<std::string> logOn;     // the server's replies to the log-on
        std::vector<std::string> logOnSaid; // what the client says after each
    } cases[] = {
        {"250-mail.example\r\n250-AUTH LOGIN PLAIN\r\n250 SIZE 1000\r\n", "AUTH PLAIN AHNob3AAczNjcmV0\r\n",
         {"235 ok\r\n"}, {"MAIL FROM:<orders@vendor.example>\r\n"}},
        {"250-mail.example\r\n250 AUTH=LOGIN\r\n", "AUTH LOGIN\r\n",
         {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n"},
         {"c2hvcA==\r\n", "czNjcmV0\r\n", "MAIL FROM:<orders@vendor.example>\r\n"}},
    };
    for (const Case& c : cases) {
        SmtpDialogue d(SampleMessage(), "host1", account);
        EXPECT_EQ(Exchange(d, {"220 ready\r\n", "250-mail.example\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n", "220 go\r\n"}),
                  (std::vector<std::string>{"EHLO host1\r\n", "STARTTLS\r\n", ""}));
        EXPECT_TRUE(d.AwaitsTls());
        d.TlsStarted();
        EXPECT_FALSE(d.AwaitsTls());
        EXPECT_EQ(d.TakeOutput(), "EHLO host1\r\n");
        d.Feed(c.offer);
        EXPECT_EQ(d.TakeOutput(), c.firstLogOn);
        EXPECT_EQ(Exchange(d, c.logOn), c.logOnSaid);
        Exchange(d, {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 queued\r\n", "221 bye\r\n"});
        EXPECT_EQ(d.Outcome(), SmtpOutcome::Accepted) << d.FailureText();
    }
}

// Nothing about the mail, and no log-on, goes out unless TLS is up and the server asks for it.
TEST(SmtpDialogue, SubmissionFailsClosed) {
    const std::string hello = "220 ready\r\n";
    const std::string offersTls = "250-mail.example\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n";
    struct Case {
        std::vector<std::string> before;  // replies before TLS
        std::vector<std::string> after;   // replies after TLS started (when it did)
        std::string failure;
    } cases[] = {
        {{hello, "250-mail.example\r\n250 AUTH PLAIN LOGIN\r\n"}, {}, mail_text::kNoStartTls},
        // A reply injected behind the agreement, in the same read or the next one.
        {{hello, offersTls, "220 go\r\n250 injected\r\n"}, {}, mail_text::kBytesBeforeTls},
        {{hello, offersTls, "220 go\r\n", "250 injected\r\n"}, {}, mail_text::kBytesBeforeTls},
        // What was offered in the clear does not count once TLS is up.
        {{hello, offersTls, "220 go\r\n"}, {"250-mail.example\r\n250 STARTTLS\r\n"}, mail_text::kNoLogOn},
        {{hello, offersTls, "220 go\r\n"}, {"250 AUTH CRAM-MD5\r\n"}, mail_text::kNoLogOn},
        {{hello, offersTls, "454 TLS not available\r\n"}, {}, "454 TLS not available"},
        {{hello, offersTls, "220 go\r\n"}, {"250 AUTH PLAIN\r\n", "535 5.7.8 Authentication failed\r\n"},
         "535 5.7.8 Authentication failed"},
    };
    for (const Case& c : cases) {
        SmtpDialogue d(SampleMessage(), "h", SmtpSubmission{"shop", "s3cret"});
        std::string said;
        for (const std::string& piece : Exchange(d, c.before)) said += piece;
        if (d.AwaitsTls()) d.TlsStarted();
        for (const std::string& piece : Exchange(d, c.after)) said += piece;
        EXPECT_EQ(d.Outcome(), SmtpOutcome::Failed) << c.failure;
        EXPECT_EQ(d.FailureText(), c.failure);
        EXPECT_EQ(said.find("MAIL FROM"), std::string::npos) << c.failure;
        if (c.after.empty()) {
            EXPECT_EQ(said.find("AUTH"), std::string::npos) << c.failure;
        }
    }
}

TEST(SmtpDialogue, NamesGoInFrontOfTheAddressesAndAnEmptySubjectIsLeftOut) {
    SmtpMessage m = SampleMessage();
    m.FromName = "Order Desk";
    m.ToName = "Sales";
    m.Subject.clear();
    m.BodyText = {"body"};
    EXPECT_EQ(ComposeMessageLines(m),
              (std::vector<std::string>{"From: Order Desk <orders@vendor.example>", "To: Sales <desk@vendor.example>",
                                        "Content-Type: Text/Plain; Charset=\"US-ASCII\"", "", "body", "\r\n."}));
}

// A body text holding a line break (the merchant number comes from the order server) must
// not end the mail early or put commands after it: every break starts a line of its own, and
// each line gets its full stop doubled.
TEST(SmtpDialogue, LineBreaksInsideABodyTextBecomeLinesOfTheirOwn) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"Merchant 42\r\n.\r\nQUIT", {"Merchant 42", "..", "QUIT"}},
        {"a\n.\nRCPT TO:<x@y>", {"a", "..", "RCPT TO:<x@y>"}},  // a lone LF, as some servers read it
        {"a\r.\rb", {"a", "..", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"ends\r\n", {"ends"}},
        {"\n..x", {"", "...x"}},
    };
    for (const auto& c : cases) {
        SmtpMessage m = SampleMessage();
        m.Subject.clear();
        m.BodyText = {c.text};
        std::vector<std::string> expected{"From: orders@vendor.example", "To: desk@vendor.example",
                                          "Content-Type: Text/Plain; Charset=\"US-ASCII\"", ""};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back("\r\n.");
        EXPECT_EQ(ComposeMessageLines(m), expected) << c.text;
        // The block holds its end once, at its end, and no bare CR or LF.
        const std::string block = MessageBlock(m);
        EXPECT_EQ(block.find("\r\n.\r\n"), block.size() - 5) << c.text;
        for (size_t i = 0; i < block.size(); ++i) {
            const bool paired = block[i] == '\r' ? block[i + 1] == '\n' : block[i] != '\n' || block[i - 1] == '\r';
            EXPECT_TRUE(paired) << c.text << " at " << i;
        }
    }
}

TEST(SmtpDialogue, TooLongCommandOrMessageFailsInsteadOfBeingCut) {
    SmtpMessage m = SampleMessage();
    m.ToAddress = std::string(250, 'a') + "@b";
    SmtpDialogue command(m, "h");
    Exchange(command, {"220 ok\r\n", "250 hi\r\n", "250 ok\r\n"});
    EXPECT_EQ(command.Outcome(), SmtpOutcome::Failed);
    EXPECT_EQ(command.FailureText().rfind("The mail command is longer than 255 characters:|RCPT TO:<aaa", 0), 0u);

    m = SampleMessage();
    m.BodyText.assign(2000, std::string(40, 'z'));
    SmtpDialogue block(m, "h");
    const std::vector<std::string> said =
        Exchange(block, {"220 ok\r\n", "250 hi\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n"});
    EXPECT_EQ(said.back(), "");
    EXPECT_EQ(block.Outcome(), SmtpOutcome::Failed);
    EXPECT_NE(block.FailureText().find("longer than 65535 bytes"), std::string::npos) << block.FailureText();
}

TEST(SmtpDialogue, LineBreakInAHeaderFieldIsRefused) {
    SmtpMessage m = SampleMessage();
    EXPECT_NO_THROW(CheckSingleLineFields(m));
    m.ToAddress = "desk@vendor.example>\r\nRCPT TO:<other@elsewhere.example";
    try {
        CheckSingleLineFields(m);
        ADD_FAILURE() << "accepted";
    } catch (const EKDWError& e) {
        EXPECT_STREQ(e.what(), "A valid \"ToAddress\" is required");
    }
}

}  // namespace
}  // namespace kdw

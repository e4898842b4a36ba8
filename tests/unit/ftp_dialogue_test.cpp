// The FTP download dialogue against scripted server replies: log-on, the two 200 replies, the
// transfer announcement with and without a size, error replies, and the transfers and replies
// that must not pass for a complete download.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "ftp/ftp_dialogue.h"
#include "ftp/ftp_replies.h"

namespace kdw {
namespace {

// Plays the socket and disk side of a download in memory. The dialogue calls it when it wants a
// listener, a data connection or a file operation, and the tests read back from its fields which
// calls were made and what was written.
class FakeSide : public FtpTransferSide {
public:
    DataAddress OpenDataListener() override {
        ++listenersOpened;
        // Port 5001 is 19 * 256 + 137, which is why the scripted log-ons expect PORT
        // 127,0,0,1,19,137.
        return {"127.0.0.1", 5001};
    }
    void ConnectData(uint16_t port) override { dataPorts.push_back(port); }
    void CreateLocalFile() override {
        // Throws before created is set, so a refused file can be told from one that was created
        // and later discarded.
        if (!createFailure.empty()) throw EKDWError(createFailure);
        created = true;
        file.clear();
    }
    void WriteLocalFile(std::span<const uint8_t> bytes) override { file.append(bytes.begin(), bytes.end()); }
    // Only marks the file as discarded. The bytes stay in file, so a test can still check how much
    // was written before the download failed.
    void DiscardLocalFile() override { discarded = true; }

    int listenersOpened = 0;
    // The ports of passive data connections in the order asked for. ConnectData gets no host, so a
    // host named by the server cannot reach this side.
    std::vector<uint16_t> dataPorts;
    bool created = false;
    bool discarded = false;
    std::string file;
    // When not empty, CreateLocalFile fails with this text.
    std::string createFailure;
};

// The span points into the string and copies nothing. A temporary argument lasts until the end of
// the full expression, which is long enough for a DataReceived call on the same line, but the span
// must not be kept in a variable beyond that.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class FtpDialogueTest : public ::testing::Test {
protected:
    // The last value, 2, is the server number that shows up in the log lines. failureText is the
    // caller's own text for a file the server does not have; empty means that the server's line is
    // shown.
    FtpDialogue Make(std::string failureText = "") {
        return FtpDialogue({"anonymous", "buyer@example.com", "/pub/setup.zip", "setup.zip", std::move(failureText), 2},
                           side_);
    }
    // Feeds one reply and returns what the dialogue answers.
    static std::string Answer(FtpDialogue& d, const std::string& reply) {
        // TakeOutput empties the pending output, so each answer holds just the commands that this
        // reply drew, provided earlier output was taken too.
        d.Feed(reply);
        return d.TakeOutput();
    }
    // Up to the RETR command.
    static void LogOn(FtpDialogue& d) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // with a dialogue that is not logged on.
        ASSERT_EQ(Answer(d, "220 Ready\r\n"), "USER anonymous\r\n");
        ASSERT_EQ(Answer(d, "331 Password please\r\n"), "PASS buyer@example.com\r\n");
        ASSERT_EQ(Answer(d, "230 Logged in\r\n"), "TYPE I\r\n");
        ASSERT_EQ(Answer(d, "200 Type set to I\r\n"), "PORT 127,0,0,1,19,137\r\n");
        ASSERT_EQ(Answer(d, "200 PORT command successful\r\n"), "RETR /pub/setup.zip\r\n");
    }

    // The dialogue calls back into this object while it runs, so it has to outlive each dialogue
    // made here. Two dialogues in one test share its records.
    FakeSide side_;
};

TEST_F(FtpDialogueTest, WholeDownloadWithMultiLineGreetingAndRepliesInPieces) {
    FtpDialogue d = Make();
    // The greeting's continuation lines wait for its last line; USER goes out once.
    EXPECT_EQ(Answer(d, "220-Welcome to the download area\r\n220-Be kind\r\n  220 padded text\r\n"), "");
    // The last line of the greeting comes in three pieces, cut even between CR and LF; USER waits
    // for the LF. The padded 220 line before it did not end the greeting, because its code does
    // not stand at the start of the line.
    EXPECT_EQ(Answer(d, "220 Re"), "");
    EXPECT_EQ(Answer(d, "ady\r"), "");
    EXPECT_EQ(Answer(d, "\n"), "USER anonymous\r\n");
    // Two replies in one piece are both handled in the same call, so both commands are waiting in
    // the output. The 230- line alone draws nothing; the 230 line after it does.
    EXPECT_EQ(Answer(d, "331 Password please\r\n230-Hello\r\n230 Logged in\r\n"),
              "PASS buyer@example.com\r\nTYPE I\r\n");
    // The first 200 (to TYPE I) opens the data listener and offers it; the second sends RETR.
    EXPECT_EQ(Answer(d, "200 Type set to I\r\n"), "PORT 127,0,0,1,19,137\r\n");
    EXPECT_EQ(side_.listenersOpened, 1);
    EXPECT_EQ(Answer(d, "200 PORT command successful\r\n"), "RETR /pub/setup.zip\r\n");
    // RETR alone creates no file. That waits for the announcement, so a refused RETR leaves
    // nothing on the disk.
    EXPECT_FALSE(side_.created);

    // The commas are dropped from the size. Since the announcement names one, no SIZE command
    // follows and the answer is empty.
    EXPECT_EQ(Answer(d, "150 Opening BINARY mode data connection for setup.zip (1,234,567 bytes).\r\n"), "");
    EXPECT_TRUE(side_.created);
    EXPECT_EQ(d.BytesExpected(), 1234567u);
    const std::string content(1234567, 'z');
    // 1,234,567 bytes make 4,822 full pieces of 256 and a last one of 135, which substr cuts to
    // what is left.
    for (size_t at = 0; at < content.size(); at += 256) d.DataReceived(Bytes(content.substr(at, 256)));
    EXPECT_EQ(d.BytesReceived(), content.size());
    EXPECT_EQ(Answer(d, "226 Transfer complete\r\n"), "");  // completion comes with the data's end
    EXPECT_EQ(d.Outcome(), FtpOutcome::Running);
    // The closing reply is already in, and the announced number of bytes has arrived, so the end
    // of the data is the last thing missing. Completion and QUIT follow in this call.
    d.DataEnded();
    EXPECT_EQ(d.Outcome(), FtpOutcome::Completed);
    EXPECT_EQ(d.TakeOutput(), "QUIT\r\n");
    EXPECT_EQ(side_.file, content);
    EXPECT_FALSE(side_.discarded);

    // The size is shown in units of 1,000 bytes: 1,234,567 becomes 1,235 kb, where units of 1,024
    // would give about 1,206. The file name is logged in capitals.
    EXPECT_EQ(d.TakeLog(), (std::vector<std::string>{"Logging onto FTP Server #2", "Downloading: SETUP.ZIP (1,235 kb)",
                                             "Disconnected from FTP Server #2"}));

    // A 221 to a dialogue that is still running does ask for the control connection to be closed;
    // after completion the same reply changes nothing.
    EXPECT_FALSE(d.WantsControlClosed());
    d.Feed("221 Goodbye\r\n");  // after the end nothing more is handled
    EXPECT_FALSE(d.WantsControlClosed());
}

// The caller's text replaces the server's line just for the 550 after RETR. A 530 during log-on
// and a 451 show the server's line even though the caller gave a text. Of a reply with several
// lines, the first is shown.
TEST_F(FtpDialogueTest, ErrorRepliesEndTheDialogueWithTheirLineOrTheCallersText) {
    const std::string demoText = "The demo could not be downloaded at this time.";
    const struct {
        const char* reply;
        bool afterLogOn;
        std::string callerText;
        std::string shown;
    } cases[] = {
        {"530 Login incorrect.\r\n", false, demoText, "FTP Server Error: 530 Login incorrect."},
        {"550 setup.zip: No such file or directory\r\n", true, "",
         "FTP Server Error: 550 setup.zip: No such file or directory"},
        {"550 setup.zip: No such file or directory\r\n", true, demoText, demoText},
        {"451-Local error\r\n451 in processing\r\n", true, demoText, "FTP Server Error: 451-Local error"},
    };
    for (const auto& c : cases) {
        FakeSide side;
        FtpDialogue d({"anonymous", "pw", "/pub/setup.zip", "setup.zip", c.callerText, 1}, side);
        if (c.afterLogOn) {
            for (const char* r : {"220 Ready\r\n", "331 Pw\r\n", "230 In\r\n", "200 I\r\n", "200 PORT\r\n"}) d.Feed(r);
            // Drops the log-on commands, so that the check after the error sees nothing but later
            // output.
            d.TakeOutput();
        }
        d.Feed(c.reply);
        EXPECT_EQ(d.Outcome(), FtpOutcome::ServerError) << c.reply;
        EXPECT_EQ(d.FailureText(), c.shown) << c.reply;
        // A 220 would draw USER from a fresh dialogue. The empty output shows that the ended one
        // handles no more replies, and also that the error itself sent no QUIT.
        d.Feed("220 Ready\r\n");
        EXPECT_EQ(d.TakeOutput(), "") << c.reply;
    }
}

// The size is the group of digits right before the word bytes, with commas or blanks between the
// digits: (12 345 bytes) gives 12345. An earlier bracket such as (beta) does not mislead the
// search. A size of 0 means that none was announced.
TEST_F(FtpDialogueTest, AnnouncedSizeIsTheDigitsBeforeBytes) {
    const struct {
        const char* reply;
        uint64_t size;
    } cases[] = {
        {"150 Opening BINARY mode data connection for setup.zip (1,234,567 bytes).", 1234567},
        {"150 Opening data connection for (beta) setup.zip (12 345 bytes)", 12345},
        {"150 File status okay; about to open data connection.", 0},
        {"150 Opening (no digits bytes)", 0},
    };
    for (const auto& c : cases) {
        FakeSide side;
        FtpDialogue d({"u", "p", "/setup.zip", "setup.zip", "", 1}, side);
        for (const char* r : {"220 R\r\n", "331 P\r\n", "230 I\r\n", "200 I\r\n", "200 P\r\n"}) d.Feed(r);
        d.Feed(std::string(c.reply) + "\r\n");
        // An announcement without a readable size still starts the transfer and creates the file.
        EXPECT_TRUE(side.created) << c.reply;
        EXPECT_EQ(d.BytesExpected(), c.size) << c.reply;
    }
}

// Active mode: the server may connect and send before its 125 reaches us, and may even close
// the data connection first. Nothing of it is lost.
TEST_F(FtpDialogueTest, Reply125StartsTheTransferAndKeepsEarlyData) {
    for (const bool endsFirst : {false, true}) {
        FakeSide side;
        FtpDialogue d({"u", "p", "/setup.zip", "setup.zip", "", 1}, side);
        for (const char* r : {"220 R\r\n", "331 P\r\n", "230 I\r\n", "200 I\r\n", "200 P\r\n"}) d.Feed(r);
        // Bytes ahead of the announcement are held in memory, since there is no file for them yet.
        d.DataReceived(Bytes("early "));
        // The end of the data has to be remembered as well. It is not repeated after the 125, so
        // forgetting it would leave the download running for good.
        if (endsFirst) d.DataEnded();
        EXPECT_FALSE(side.created);
        d.Feed("125 Data connection already open; transfer starting.\r\n");
        EXPECT_TRUE(side.created);
        d.Feed("502 Command not implemented.\r\n");  // SIZE: the size stays unknown
        if (!endsFirst) {
            d.DataReceived(Bytes("late"));
            d.DataEnded();
        }
        d.Feed("226 Transfer complete.\r\n");
        EXPECT_EQ(d.Outcome(), FtpOutcome::Completed) << endsFirst;
        // The held bytes go into the file first, so the order in which they were sent is kept.
        EXPECT_EQ(side.file, endsFirst ? "early " : "early late");
        EXPECT_EQ(d.BytesExpected(), 0u);
    }
}

// Without an announced size only the server's closing reply tells a whole file from one that
// broke off: the data close alone keeps nothing.
TEST_F(FtpDialogueTest, FileIsCompleteOnlyWithTheClosingReply) {
    // Completion needs both the end of the data and a closing reply, 226 or 250, in either order.
    // If the control connection closes or an error reply comes while one of the two is missing,
    // the file is discarded, even when the data had already ended.
    const struct {
        const char* what;
        std::vector<std::string> events;  // "data", "end", "close", or a reply line
        FtpOutcome outcome;
    } cases[] = {
        {"226 after the data's end", {"data", "end", "226 Transfer complete."}, FtpOutcome::Completed},
        {"226 before the data's end", {"data", "226 Transfer complete.", "end"}, FtpOutcome::Completed},
        {"250 after the data's end", {"data", "end", "250 Requested file action okay."}, FtpOutcome::Completed},
        {"data's end, then the server leaves", {"data", "end", "close"}, FtpOutcome::Disconnected},
        {"data's end, then 426", {"data", "end", "426 Connection closed; transfer aborted."}, FtpOutcome::ServerError},
        {"226 but the data never ends", {"data", "226 Transfer complete.", "close"}, FtpOutcome::Disconnected},
    };
    for (const auto& c : cases) {
        FakeSide side;
        FtpDialogue d({"u", "p", "/setup.zip", "setup.zip", "", 1}, side);
        for (const char* r : {"220 R\r\n", "331 P\r\n", "230 I\r\n", "200 I\r\n", "200 P\r\n"}) d.Feed(r);
        d.Feed("150 Opening BINARY mode data connection for setup.zip.\r\n");
        // This answers the SIZE command which an announcement without a size draws. Completion
        // waits for that answer, so without this line the cases that should complete would stay
        // running.
        d.Feed("500 SIZE not understood.\r\n");
        // Takes RETR and SIZE out of the way, so that a completed case shows QUIT alone.
        d.TakeOutput();
        for (const std::string& e : c.events) {
            // Checked before each event, so a case also fails when the dialogue ends too early,
            // for example at the data's end while the 226 is still to come.
            EXPECT_EQ(d.Outcome(), FtpOutcome::Running) << c.what << " before " << e;
            if (e == "data") d.DataReceived(Bytes("part of the file"));
            else if (e == "end") d.DataEnded();
            else if (e == "close") d.ControlClosed();
            else d.Feed(e + "\r\n");
        }
        EXPECT_EQ(d.Outcome(), c.outcome) << c.what;
        const bool kept = c.outcome == FtpOutcome::Completed;
        // A file exists in each of these cases, so discarded has to be the exact opposite of kept.
        EXPECT_EQ(side.discarded, !kept) << c.what;
        if (kept) {
            EXPECT_EQ(d.TakeOutput(), "QUIT\r\n") << c.what;
        }
    }
}

// Data before the announcement is held in memory until it comes, so only so much is held; and
// no more than the announced size is taken.
TEST_F(FtpDialogueTest, EarlyDataAndDataBeyondTheAnnouncedSizeAreCapped) {
    // The check on the file size below holds only if kFtpMaxEarlyData is a whole number of these 1
    // MiB pieces. With any other limit the division would round down and the first run would send
    // less than the limit.
    const std::string piece(1024 * 1024, 'e');
    for (const size_t pieces : {kFtpMaxEarlyData / piece.size(), kFtpMaxEarlyData / piece.size() + 1}) {
        FakeSide side;
        FtpDialogue d({"u", "p", "/setup.zip", "setup.zip", "", 1}, side);
        for (const char* r : {"220 R\r\n", "331 P\r\n", "230 I\r\n", "200 I\r\n", "200 P\r\n"}) d.Feed(r);
        for (size_t i = 0; i < pieces; ++i) d.DataReceived(Bytes(piece));
        // Exactly the limit is still accepted; the piece beyond it ends the download.
        const bool capped = pieces * piece.size() > kFtpMaxEarlyData;
        EXPECT_EQ(d.Outcome(), capped ? FtpOutcome::Failed : FtpOutcome::Running) << pieces;
        if (capped) {
            EXPECT_EQ(d.FailureText(),
                      "The FTP Server sent data of SETUP.ZIP without announcing the transfer.|The download was stopped.");
            // The failure comes before the announcement, so there is no file that would need
            // discarding.
            EXPECT_FALSE(side.created);
        } else {
            // The announcement releases all the held data into the file, up to the full limit.
            d.Feed("125 Transfer starting.\r\n");
            EXPECT_EQ(side.file.size(), kFtpMaxEarlyData);
        }
    }

    // Three ways past the announced 10 bytes: a single piece that crosses the limit, an extra byte
    // after two pieces that fill it exactly, and a piece that starts when the file is already
    // full.
    const std::vector<std::vector<std::string>> beyond = {{"0123456789x"}, {"01234", "56789", "x"}, {"0123456789", "xyz"}};
    for (const auto& pieces : beyond) {
        FakeSide side;
        FtpDialogue d({"u", "p", "/setup.zip", "setup.zip", "", 1}, side);
        for (const char* r : {"220 R\r\n", "331 P\r\n", "230 I\r\n", "200 I\r\n", "200 P\r\n"}) d.Feed(r);
        d.Feed("150 Opening BINARY mode data connection for setup.zip (10 bytes).\r\n");
        for (const std::string& p : pieces) d.DataReceived(Bytes(p));
        EXPECT_EQ(d.Outcome(), FtpOutcome::Failed) << pieces.size();
        EXPECT_EQ(d.FailureText(), "The FTP Server sent more of SETUP.ZIP than the 10 bytes it announced.|"
                                   "The download was stopped and the file deleted.");
        EXPECT_TRUE(side.discarded);
        // Leaves open whether the part of a crossing piece that still fits is written, but not one
        // byte beyond the announced size may reach the file.
        EXPECT_LE(side.file.size(), 10u);
    }
}

// With a known size the end of the data is enough to see that 400 of the 1,000 bytes are missing,
// so the download fails at once without waiting for a closing reply. QUIT is still sent, as the
// control connection is still open.
TEST_F(FtpDialogueTest, TransferEndingBeforeTheAnnouncedSizeFailsAndDeletesTheFile) {
    FtpDialogue d = Make();
    LogOn(d);
    d.Feed("150 Opening BINARY mode data connection (1,000 bytes)\r\n");
    d.DataReceived(Bytes(std::string(600, 'a')));
    d.DataEnded();
    EXPECT_EQ(d.Outcome(), FtpOutcome::Failed);
    EXPECT_EQ(d.FailureText(),
              "The download of SETUP.ZIP ended after 600 of 1,000 bytes.|The incomplete file was deleted.");
    EXPECT_TRUE(side_.discarded);
    EXPECT_EQ(d.TakeOutput(), "QUIT\r\n");
}

TEST_F(FtpDialogueTest, ReplyLineLongerThanTheBufferEndsTheDialogue) {
    // Four characters and 251 make 255, one more than the longest line accepted. The line end does
    // not count.
    const std::string tooLong = "200 " + std::string(251, 'x');  // 255 characters
    const struct {
        std::string bytes;
        bool ends;
    } cases[] = {
        {tooLong, true},              // fills the buffer without a line end
        {tooLong + "\r\n", true},     // arrives whole
        {tooLong.substr(1) + "\r\n", false},  // 254 characters fit
    };
    for (const auto& c : cases) {
        FakeSide side;
        FtpDialogue d({"u", "p", "/f", "f", "", 1}, side);
        // Feeding 100 bytes at a time makes the line grow over several calls, as 100, 100 and 55.
        // The limit must therefore count what is already held, and it must act without waiting for
        // a line end that may not come.
        for (size_t at = 0; at < c.bytes.size(); at += 100) d.Feed(c.bytes.substr(at, 100));
        EXPECT_EQ(d.Outcome(), c.ends ? FtpOutcome::ServerError : FtpOutcome::Running) << c.bytes.size();
        if (c.ends) {
            EXPECT_EQ(d.FailureText(),
                      "The FTP Server sent a reply line longer than 254 characters;|the download was stopped.");
        }
    }
}

TEST_F(FtpDialogueTest, FailuresAfterTheFileWasCreatedDeleteIt) {
    FtpDialogue d = Make();
    LogOn(d);
    d.Feed("150 Opening (10 bytes)\r\n");
    d.DataReceived(Bytes("12345"));
    // The 426 comes after 5 of 10 bytes. It ends the dialogue as a server error, and the part
    // already written is discarded.
    d.Feed("426 Connection closed; transfer aborted.\r\n");
    EXPECT_EQ(d.Outcome(), FtpOutcome::ServerError);
    EXPECT_TRUE(side_.discarded);

    FakeSide unwritable;
    // The exception thrown by CreateLocalFile does not leave Feed. The dialogue turns it into the
    // outcome Failed and keeps its text as the failure text, unchanged.
    unwritable.createFailure = "Cannot create file C:\\APP\\SETUP.ZIP";
    FtpDialogue refused({"u", "p", "/setup.zip", "setup.zip", "", 1}, unwritable);
    for (const char* r : {"220 R\r\n", "331 P\r\n", "230 I\r\n", "200 I\r\n", "200 P\r\n", "150 Go\r\n"}) refused.Feed(r);
    EXPECT_EQ(refused.Outcome(), FtpOutcome::Failed);
    EXPECT_EQ(refused.FailureText(), unwritable.createFailure);
    EXPECT_FALSE(unwritable.discarded);  // nothing was created
}

TEST_F(FtpDialogueTest, ControlConnectionClosedByTheServer) {
    FtpDialogue d = Make();
    d.Feed("220 Ready\r\n");
    // Empties the log of what the log-on wrote, so that the single line counted below comes from
    // the lost connection.
    d.TakeLog();
    d.ControlClosed();
    EXPECT_EQ(d.Outcome(), FtpOutcome::Disconnected);
    ASSERT_EQ(d.TakeLog().size(), 1u);

    // A 221 from the server does not close anything by itself. It sets a request which the owner
    // of the connection has to read and carry out.
    FtpDialogue quit = Make();
    quit.Feed("221 Service closing control connection\r\n");
    EXPECT_TRUE(quit.WantsControlClosed());
}

// An argument from a download address must not smuggle a second command onto the line, and
// the refusal names only the verb, never the password.
TEST_F(FtpDialogueTest, CommandWithALineBreakIsRefused) {
    FtpDialogue d({"anonymous", "pw\r\nDELE /pub/setup.zip", "/pub/setup.zip", "setup.zip", "", 1}, side_);
    // Both replies come in one piece. USER is sent for the first, and the second would send the
    // password with its line break. The whole command is refused, not cut at the break, and no
    // QUIT follows as it does after other failures.
    d.Feed("220 Ready\r\n331 Password please\r\n");
    EXPECT_EQ(d.TakeOutput(), "USER anonymous\r\n");
    EXPECT_EQ(d.Outcome(), FtpOutcome::Failed);
    EXPECT_EQ(d.FailureText(),
              "The FTP command PASS cannot be sent:|it is longer than 253 characters or holds a line break.");
}

// The port is split into a high and a low byte: 1025 is 4 * 256 + 1, so it ends in 4,1. A high
// byte of zero is still written, as 255 gives 0,255. An IPv6 address does not fit into four
// numbers and throws.
TEST(FtpPortArgument, AddressAndPortAsSixNumbers) {
    EXPECT_EQ(PortArgument("192.168.1.20", 1025), "192,168,1,20,4,1");
    EXPECT_EQ(PortArgument("10.0.0.7", 65535), "10,0,0,7,255,255");
    EXPECT_EQ(PortArgument("127.0.0.1", 255), "127,0,0,1,0,255");
    EXPECT_THROW(PortArgument("fe80::1", 21), EKDWError);
}

}  // namespace
}  // namespace kdw

namespace kdw {
namespace {

// The three readers return an empty optional for a line they cannot read in full, so a caller gets
// no half-read port or size.
TEST(FtpReplies, PassiveRepliesAndSizeAreReadOrRefused) {
    const struct {
        const char* line;
        // The port must stand between three equal delimiters and a fourth, and lie in 1 to 65535.
        // Another character than the bar will do, such as !, but not a digit: in (111644611) the
        // delimiter could not be told from the port. The reply code counts too, so a 227 in this
        // form is refused.
        std::optional<uint16_t> port;
    } extended[] = {
        {"229 Entering Extended Passive Mode (|||6446|)", 6446},
        {"229 Entering extended passive mode (!!!65535!).", 65535},
        {"229 (|||1|)", 1},
        {"229 Entering Extended Passive Mode (|||0|)", std::nullopt},
        {"229 Entering Extended Passive Mode (|||65536|)", std::nullopt},
        {"229 Entering Extended Passive Mode (||6446|)", std::nullopt},
        {"229 Entering Extended Passive Mode (|||6446)", std::nullopt},
        {"229 Entering Extended Passive Mode (|||64a6|)", std::nullopt},
        {"229 Entering Extended Passive Mode (111644611)", std::nullopt},
        {"229 Entering Extended Passive Mode", std::nullopt},
        {"227 Entering Passive Mode (|||6446|)", std::nullopt},
    };
    for (const auto& c : extended) EXPECT_EQ(ExtendedPassivePort(c.line), c.port) << c.line;

    // The six numbers are found with or without brackets around them. Each must be present and at
    // most 255, and the last two make the port: 25 * 256 + 46 = 6446. Port 0 is refused.
    const struct {
        const char* line;
        const char* host;  // empty: refused
        uint16_t port;
    } passive[] = {
        {"227 Entering Passive Mode (127,0,0,1,25,46).", "127.0.0.1", 6446},
        {"227 Entering Passive Mode 10,9,8,7,255,255", "10.9.8.7", 65535},
        {"227 =192,168,0,2,0,21", "192.168.0.2", 21},
        {"227 Entering Passive Mode (127,0,0,1,0,0).", "", 0},
        {"227 Entering Passive Mode (127,0,0,256,25,46).", "", 0},
        {"227 Entering Passive Mode (127,0,0,1,25).", "", 0},
        {"227 Entering Passive Mode (127,0,0,1,25,4600).", "", 0},
        {"227 Entering Passive Mode (127,0,0,1,,46).", "", 0},
        {"227 Entering Passive Mode", "", 0},
    };
    for (const auto& c : passive) {
        const std::optional<PassiveAddress> a = PassiveAddressOf(c.line);
        // An empty host in the table stands for a refusal, so having a value and having a host
        // must agree.
        EXPECT_EQ(a.has_value(), *c.host != '\0') << c.line;
        if (a) {
            EXPECT_EQ(a->Host, c.host) << c.line;
            EXPECT_EQ(a->Port, c.port) << c.line;
        }
    }

    // Just digits may follow the 213, with blanks allowed at the end. Commas are refused here,
    // though an announcement may have them. The 19-digit number is refused although it would fit
    // into 64 bits, and 213- is refused because it opens a reply of several lines.
    const struct {
        const char* line;
        std::optional<uint64_t> size;
    } sizes[] = {
        {"213 104857600", 104857600}, {"213 0", 0}, {"213 17  ", 17},
        {"213 1,024", std::nullopt}, {"213 ", std::nullopt}, {"213 12 bytes", std::nullopt},
        {"213 1234567890123456789", std::nullopt}, {"213-17", std::nullopt}, {"211 17", std::nullopt},
    };
    for (const auto& c : sizes) EXPECT_EQ(SizeOf(c.line), c.size) << c.line;
}

class FtpPassiveTest : public ::testing::Test {
protected:
    // The mode is set after the other fields. The dialogues of FtpDialogueTest leave it alone and
    // offer a PORT, which is active mode.
    FtpDialogue Make(FtpDataMode mode) {
        FtpDownloadRequest request{"anonymous", "pw", "/pub/setup.zip", "setup.zip", "", 1};
        request.DataMode = mode;
        return FtpDialogue(std::move(request), side_);
    }
    // Adds the line end itself, unlike the helper of the same name in FtpDialogueTest. A reply of
    // several lines carries the inner line ends in its text, but not the last one.
    static std::string Answer(FtpDialogue& d, const std::string& reply) {
        d.Feed(reply + "\r\n");
        return d.TakeOutput();
    }
    static void LogOn(FtpDialogue& d) {
        for (const char* r : {"220 R", "331 P", "230 I"}) Answer(d, r);
    }
    FakeSide side_;
};

// EPSV first, PASV when the server refuses it; the data connection goes to the control
// connection's peer at the port the server gave, whatever host a 227 names. No PORT, no listener.
TEST_F(FtpPassiveTest, EpsvThenPasvAndTheDataConnectionGoesToThePeer) {
    // Only a refusal like 500 or 502 leads from EPSV to PASV. A 421 ends the dialogue, and so does
    // a 229 that cannot be read, without a try at PASV. In the 227 that names another host, 4,1
    // gives port 4 * 256 + 1 = 1025, and that port alone is used.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> exchange;  // reply, then what the client sends
        std::vector<uint16_t> ports;
        FtpOutcome outcome;
        std::string failure;
    } cases[] = {
        {"EPSV answered",
         {{"200 Type set to I", "EPSV\r\n"}, {"229 Entering Extended Passive Mode (|||6446|)", "RETR /pub/setup.zip\r\n"}},
         {6446}, FtpOutcome::Running, ""},
        {"EPSV refused, PASV answered",
         {{"200 Type set to I", "EPSV\r\n"}, {"500 'EPSV': command not understood.", "PASV\r\n"},
          {"227 Entering Passive Mode (127,0,0,1,25,46).", "RETR /pub/setup.zip\r\n"}},
         {6446}, FtpOutcome::Running, ""},
        {"a 227 naming another host",
         {{"200 Type set to I", "EPSV\r\n"}, {"502-Not here\r\n502 Not implemented.", "PASV\r\n"},
          {"227 Entering Passive Mode (10,9,8,7,4,1).", "RETR /pub/setup.zip\r\n"}},
         {1025}, FtpOutcome::Running, ""},
        {"an unreadable 229",
         {{"200 Type set to I", "EPSV\r\n"}, {"229 Entering Extended Passive Mode (6446)", ""}},
         {}, FtpOutcome::ServerError,
         "The FTP Server's passive mode reply cannot be read:|229 Entering Extended Passive Mode (6446)"},
        {"PASV refused too",
         {{"200 Type set to I", "EPSV\r\n"}, {"500 No.", "PASV\r\n"}, {"500 No passive.", ""}},
         {}, FtpOutcome::ServerError, "FTP Server Error: 500 No passive."},
        {"EPSV answered with a temporary failure",
         {{"200 Type set to I", "EPSV\r\n"}, {"421 Too many connections.", ""}},
         {}, FtpOutcome::ServerError, "FTP Server Error: 421 Too many connections."},
    };
    for (const auto& c : cases) {
        // Assigning a new value clears the records but keeps the object, so the reference a
        // dialogue holds stays valid.
        side_ = FakeSide();
        FtpDialogue d = Make(FtpDataMode::Passive);
        LogOn(d);
        d.TakeOutput();
        for (const auto& [reply, sent] : c.exchange) EXPECT_EQ(Answer(d, reply), sent) << c.what << ": " << reply;
        EXPECT_EQ(side_.dataPorts, c.ports) << c.what;
        // No listener was opened, so the client offered no address of its own.
        EXPECT_EQ(side_.listenersOpened, 0) << c.what;
        EXPECT_EQ(d.Outcome(), c.outcome) << c.what;
        EXPECT_EQ(d.FailureText(), c.failure) << c.what;
        // The active side never joins in: its time-out and 425 are not the fall-back's.
        EXPECT_FALSE(d.DataConnectionTimedOut()) << c.what;
    }

    // A passive download to its end; a data connection that cannot be made ends it.
    side_ = FakeSide();
    FtpDialogue d = Make(FtpDataMode::Passive);
    LogOn(d);
    Answer(d, "200 I");
    Answer(d, "229 (|||6446|)");
    // The announcement names its size, so there is no SIZE command and the answer is empty.
    EXPECT_EQ(Answer(d, "150 Opening BINARY mode data connection for setup.zip (5 bytes)."), "");
    d.DataReceived(Bytes("12345"));
    d.DataEnded();
    Answer(d, "226 Done.");
    EXPECT_EQ(d.Outcome(), FtpOutcome::Completed);
    EXPECT_EQ(side_.file, "12345");

    FtpDialogue unreachable = Make(FtpDataMode::Passive);
    LogOn(unreachable);
    Answer(unreachable, "200 I");
    Answer(unreachable, "229 (|||6446|)");
    // The side reports the failed connection with its own reason. The dialogue adds the port it
    // remembered from the 229 and ends with QUIT, as the control connection still works.
    unreachable.DataUnreachable("Connection refused");
    EXPECT_EQ(unreachable.Outcome(), FtpOutcome::Failed);
    EXPECT_EQ(unreachable.FailureText(), "The data connection to the FTP Server (port 6446) could not be made:|Connection refused");
    EXPECT_EQ(unreachable.TakeOutput(), "QUIT\r\n");
}

// SIZE goes out only when the announcement names no size, so a server that names it sees the
// same commands as ever; the answer sizes the download and its completeness check, a refusal
// leaves it as without SIZE, and the download is not complete before the answer came.
TEST_F(FtpPassiveTest, SizeIsAskedWhenTheAnnouncementNamesNone) {
    {
        FtpDialogue d = Make(FtpDataMode::Active);
        // Collects all that is sent from the greeting to the end, so the comparison below would
        // catch a SIZE at any point in the exchange.
        std::string sent;
        for (const char* r : {"220 R", "331 P", "230 I", "200 I", "200 P",
                              "150 Opening BINARY mode data connection for setup.zip (3 bytes)."})
            sent += Answer(d, r);
        d.DataReceived(Bytes("abc"));
        d.DataEnded();
        sent += Answer(d, "226 Done.");
        EXPECT_EQ(sent, "USER anonymous\r\nPASS pw\r\nTYPE I\r\nPORT 127,0,0,1,19,137\r\nRETR /pub/setup.zip\r\nQUIT\r\n");
        EXPECT_EQ(d.Outcome(), FtpOutcome::Completed);
    }
    // The answer to SIZE may come before, between or after the data, its end and the closing
    // reply. An error code in that answer, even 550, just leaves the size unknown, while a 426
    // belongs to the transfer and ends it. A size below what has already arrived fails at once:
    // 1,500 bytes are in when 213 1000 comes, and BytesExpected stays 0.
    const struct {
        const char* what;
        std::vector<std::string> events;  // "data" (1,500 bytes), "end", or a reply line
        FtpOutcome outcome;
        uint64_t expected;
        const char* logged;  // the transfer's log line, once the size is known
        std::string failure;
    } cases[] = {
        {"size before the data", {"213 1500", "data", "end", "226 Done."}, FtpOutcome::Completed, 1500, "(2 kb)", ""},
        {"size after the data and the closing reply", {"data", "end", "226 Done.", "213 1500"},
         FtpOutcome::Completed, 1500, "(2 kb)", ""},
        {"data and closing reply, size still to come", {"data", "end", "226 Done."}, FtpOutcome::Running, 0, nullptr, ""},
        {"size larger than what came", {"data", "226 Done.", "213 4000", "end"}, FtpOutcome::Failed, 4000, "(4 kb)",
         "The download of SETUP.ZIP ended after 1,500 of 4,000 bytes.|The incomplete file was deleted."},
        {"size smaller than what came", {"data", "213 1000"}, FtpOutcome::Failed, 0, nullptr,
         "The FTP Server sent more of SETUP.ZIP than the 1,000 bytes it announced.|The download was stopped and the file deleted."},
        {"SIZE not known", {"data", "502 Command not implemented.", "end", "226 Done."}, FtpOutcome::Completed, 0,
         "(0 kb)", ""},
        {"SIZE refused for the file", {"550 Could not get file size.", "data", "226 Done.", "end"},
         FtpOutcome::Completed, 0, "(0 kb)", ""},
        {"an unreadable size", {"213 about 1500", "data", "end", "226 Done."}, FtpOutcome::Completed, 0, "(0 kb)", ""},
        {"the transfer fails meanwhile", {"data", "426 Transfer aborted."}, FtpOutcome::ServerError, 0, nullptr,
         "FTP Server Error: 426 Transfer aborted."},
    };
    for (const auto& c : cases) {
        side_ = FakeSide();
        FtpDialogue d = Make(FtpDataMode::Active);
        for (const char* r : {"220 R", "331 P", "230 I", "200 I", "200 P"}) Answer(d, r);
        d.TakeLog();
        // SIZE asks about the same path as RETR and goes out as soon as the announcement is read.
        EXPECT_EQ(Answer(d, "125 Data connection already open. Transfer starting."), "SIZE /pub/setup.zip\r\n") << c.what;
        for (const std::string& e : c.events) {
            if (e == "data") d.DataReceived(Bytes(std::string(1500, 'x')));
            else if (e == "end") d.DataEnded();
            else d.Feed(e + "\r\n");
        }
        EXPECT_EQ(d.Outcome(), c.outcome) << c.what;
        EXPECT_EQ(d.BytesExpected(), c.expected) << c.what;
        EXPECT_EQ(d.FailureText(), c.failure) << c.what;
        // The log line waits for the answer to SIZE and says 0 kb when there is no size. The whole
        // list is compared, so a line written too early or twice fails the case.
        std::vector<std::string> transferLines;
        for (const std::string& line : d.TakeLog())
            if (line.starts_with("Downloading: ")) transferLines.push_back(line);
        EXPECT_EQ(transferLines, c.logged ? std::vector<std::string>{std::string("Downloading: SETUP.ZIP ") + c.logged}
                                          : std::vector<std::string>{})
            << c.what;
        // A download still running must not have lost its file yet, so Running is left out along
        // with Completed.
        EXPECT_EQ(side_.discarded, c.outcome != FtpOutcome::Completed && c.outcome != FtpOutcome::Running) << c.what;
    }
}

// Active mode: a data connection that does not come (a 425, or the time-out before it arrived)
// ends the dialogue for a new start in passive mode; one that came leaves the time-out alone.
TEST_F(FtpPassiveTest, MissingActiveConnectionEndsForPassiveMode) {
    // A 425 counts as a missing connection while none has come, whether it answers PORT or RETR.
    // Once the connection is there, the same code is an ordinary server error.
    const struct {
        const char* what;
        std::vector<std::string> events;  // "connected", "timeout", or a reply line
        FtpOutcome outcome;
        // What DataConnectionTimedOut returned: true when the time-out ended the dialogue, false
        // when it was ignored or did not occur in the case.
        bool timeOutTaken;
    } cases[] = {
        {"time-out waiting for the reply to PORT", {"timeout"}, FtpOutcome::ActiveFailed, true},
        {"time-out after RETR", {"200 PORT command successful.", "timeout"}, FtpOutcome::ActiveFailed, true},
        {"425 after RETR", {"200 PORT command successful.", "425 Failed to establish connection."},
         FtpOutcome::ActiveFailed, false},
        {"425 to PORT", {"425 Can't connect to specified address."}, FtpOutcome::ActiveFailed, false},
        {"announced, then nothing came", {"200 P", "150 Opening (10 bytes).", "timeout"}, FtpOutcome::ActiveFailed, true},
        {"the connection came", {"connected", "200 P", "timeout"}, FtpOutcome::Running, false},
        {"425 after the connection came", {"connected", "200 P", "425 No."}, FtpOutcome::ServerError, false},
    };
    for (const auto& c : cases) {
        side_ = FakeSide();
        FtpDialogue d = Make(FtpDataMode::Active);
        // The last 200 answers TYPE I, so PORT has been sent and its reply is the next one due.
        for (const char* r : {"220 R", "331 P", "230 I", "200 I"}) Answer(d, r);
        d.TakeOutput();
        d.TakeLog();
        bool taken = false;
        for (const std::string& e : c.events) {
            if (e == "connected") d.DataConnected();
            else if (e == "timeout") taken = d.DataConnectionTimedOut();
            else d.Feed(e + "\r\n");
        }
        EXPECT_EQ(d.Outcome(), c.outcome) << c.what;
        EXPECT_EQ(taken, c.timeOutTaken) << c.what;
        if (c.outcome == FtpOutcome::ActiveFailed) {
            // Commands drawn by the events, such as RETR, may still be waiting in front, so just
            // the end of the output is compared.
            EXPECT_TRUE(d.TakeOutput().ends_with("QUIT\r\n")) << c.what;
            const std::vector<std::string> log = d.TakeLog();
            // Calling back() on an empty vector is undefined, so the test stops here if there is
            // no log line.
            ASSERT_FALSE(log.empty()) << c.what;
            EXPECT_EQ(log.back(), "No data connection came from the server: trying passive mode") << c.what;
            // A file exists only in the case where the transfer was announced before the time-out.
            // It has to be deleted there, and in the other cases there is nothing to discard.
            EXPECT_EQ(side_.discarded, side_.created) << c.what;
        }
    }
}

// Explicit TLS: AUTH TLS after the greeting, the log-on only once TLS is up, PBSZ 0 and PROT P
// before the transfer, which is passive whatever mode was asked for.
class FtpTlsTest : public FtpPassiveTest {
protected:
    // Leaves DataMode as it is by default, which without TLS leads to PORT.
    FtpDialogue MakeSecured() {
        FtpDownloadRequest request{"anonymous", "pw", "/pub/setup.zip", "setup.zip", "", 1};
        request.Tls = true;
        return FtpDialogue(std::move(request), side_);
    }
};

TEST_F(FtpTlsTest, SecuredDownloadLogsOnAndProtectsTheDataConnection) {
    FtpDialogue d = MakeSecured();
    EXPECT_EQ(Answer(d, "220 Ready"), "AUTH TLS\r\n");
    EXPECT_FALSE(d.AwaitsTls());
    // The agreement draws no command, because the next one has to wait for the handshake.
    // AwaitsTls tells the owner of the connection to start it, and TlsStarted reports that it is
    // done.
    EXPECT_EQ(Answer(d, "234-Go ahead\r\n234 AUTH TLS successful."), "");
    EXPECT_TRUE(d.AwaitsTls());
    d.TlsStarted();
    EXPECT_FALSE(d.AwaitsTls());
    EXPECT_EQ(d.TakeOutput(), "USER anonymous\r\n");
    d.TlsStarted();  // once only
    EXPECT_EQ(d.TakeOutput(), "");
    EXPECT_EQ(Answer(d, "331 Password"), "PASS pw\r\n");
    EXPECT_EQ(Answer(d, "230 Logged in"), "PBSZ 0\r\n");
    EXPECT_EQ(Answer(d, "200 PBSZ=0"), "PROT P\r\n");
    EXPECT_EQ(Answer(d, "200-Protection\r\n200 Protection set to Private"), "TYPE I\r\n");
    // Asked for active mode, it still goes passive: no listener, no PORT, no fall-back.
    EXPECT_EQ(Answer(d, "200 Type set to I"), "EPSV\r\n");
    EXPECT_EQ(Answer(d, "229 (|||6446|)"), "RETR /pub/setup.zip\r\n");
    EXPECT_EQ(side_.dataPorts, std::vector<uint16_t>{6446});
    EXPECT_EQ(side_.listenersOpened, 0);
    // In passive mode there is no incoming connection to wait for, so the time-out is not taken
    // and the transfer goes on.
    EXPECT_FALSE(d.DataConnectionTimedOut());
    Answer(d, "150 Opening BINARY mode data connection for setup.zip (5 bytes).");
    d.DataReceived(Bytes("12345"));
    d.DataEnded();
    // The data has already ended, so here the closing reply completes the download and draws QUIT.
    EXPECT_EQ(Answer(d, "226 Done."), "QUIT\r\n");
    EXPECT_EQ(d.Outcome(), FtpOutcome::Completed);
    EXPECT_EQ(side_.file, "12345");
}

// A server that will not secure the log-on or the file, bytes that came in the clear behind the
// agreement, and replies out of turn that would skip a step: the dialogue ends with a clear text
// and sends nothing more.
TEST_F(FtpTlsTest, RefusalsAndClearBytesEndWithoutAnotherWord) {
    // Shared end of the refusal texts, with the semicolon that joins it to the sentence before.
    const std::string noTls = ";|the file was not downloaded, so that nothing goes in the clear.";
    const std::string clear =
        "The FTP Server sent more than its agreement to AUTH TLS in the clear;|the file was not downloaded.";
    const std::string outOfTurn = "The FTP Server answered out of turn before the download was secured" + noTls;
    // AUTH needs exactly a 234, and a 200 is refused like an error. PROT P likewise does not
    // accept a 202. Behind the 234 even a single byte, with no line end, ends the dialogue, both
    // in the same piece and in a later one before TLS is started. A 230 straight after USER is
    // accepted as a log-on without a password.
    const struct {
        const char* what;
        std::vector<std::string> pieces;  // "TLS" starts TLS; anything else is fed as it is
        std::string failure;
    } cases[] = {
        {"AUTH not understood", {"220 R\r\n", "500 Command \"AUTH\" not understood.\r\n"},
         "The FTP Server does not offer TLS (500 Command \"AUTH\" not understood.)" + noTls},
        {"AUTH before log-on refused", {"220 R\r\n", "530-Please login\r\n530 with USER and PASS.\r\n"},
         "The FTP Server does not offer TLS (530-Please login)" + noTls},
        {"AUTH answered with another success", {"220 R\r\n", "200 Fine.\r\n"},
         "The FTP Server does not offer TLS (200 Fine.)" + noTls},
        {"PBSZ refused", {"220 R\r\n", "234 Go\r\n", "TLS", "230 In\r\n", "503 PBSZ not allowed.\r\n"},
         "The FTP Server does not protect the file's data connection (503 PBSZ not allowed.)" + noTls},
        {"PROT P refused", {"220 R\r\n", "234 Go\r\n", "TLS", "230 In\r\n", "200 P\r\n", "536 PROT P not supported.\r\n"},
         "The FTP Server does not protect the file's data connection (536 PROT P not supported.)" + noTls},
        {"PROT P answered 202", {"220 R\r\n", "234 Go\r\n", "TLS", "230 In\r\n", "200 P\r\n", "202 Superfluous.\r\n"},
         "The FTP Server does not protect the file's data connection (202 Superfluous.)" + noTls},
        {"a log-on behind the agreement", {"220 R\r\n", "234 Go\r\n230 Logged in\r\n"}, clear},
        {"part of a line behind the agreement", {"220 R\r\n", "234 Go\r\n2"}, clear},
        {"bytes before the handshake", {"220 R\r\n", "234 Go\r\n", "331 Password\r\n"}, clear},
        {"a success before the greeting", {"200 Fine.\r\n"}, outOfTurn},
        {"a success in place of the log-on", {"220 R\r\n", "234 Go\r\n", "TLS", "200 Fine.\r\n"}, outOfTurn},
        {"a transfer before the protection", {"220 R\r\n", "234 Go\r\n", "TLS", "150 Opening (5 bytes).\r\n"},
         outOfTurn},
    };
    for (const auto& c : cases) {
        side_ = FakeSide();
        FtpDialogue d = MakeSecured();
        std::string lastSent;
        for (const std::string& piece : c.pieces) {
            if (piece == "TLS") d.TlsStarted();
            else d.Feed(piece);
            // Overwritten for each piece, so it ends up with what the last one drew. That piece is
            // the one that must end the dialogue without a command, not even QUIT.
            lastSent = d.TakeOutput();
        }
        EXPECT_EQ(d.Outcome(), FtpOutcome::ServerError) << c.what;
        EXPECT_EQ(d.FailureText(), c.failure) << c.what;
        EXPECT_EQ(lastSent, "") << c.what;
        EXPECT_FALSE(d.AwaitsTls()) << c.what;
        // A handshake reported after the end must not bring out the USER command that normally
        // follows it.
        d.TlsStarted();
        EXPECT_EQ(d.TakeOutput(), "") << c.what;
        EXPECT_FALSE(side_.created) << c.what;
    }
}

// A secured data connection that breaks mid-file ends the download and deletes the part.
TEST_F(FtpTlsTest, BrokenDataConnectionDeletesThePart) {
    FtpDialogue d = MakeSecured();
    for (const char* r : {"220 R", "234 Go"}) Answer(d, r);
    d.TlsStarted();
    // The replies answer USER, PBSZ, PROT, TYPE, EPSV and RETR in this order. The server logs on
    // without asking for a password, so there is no 331.
    for (const char* r : {"230 I", "200 P", "200 P", "200 I", "229 (|||6446|)", "150 Opening (10 bytes)."}) Answer(d, r);
    d.DataReceived(Bytes("12345"));
    // Reports a break and not a normal end, so the reason given by the side becomes the middle
    // part of the failure text. The control connection is not affected, and QUIT still goes out on
    // it.
    d.DataBroken("The secure connection broke (error 0x80090321)");
    EXPECT_EQ(d.Outcome(), FtpOutcome::Failed);
    EXPECT_EQ(d.FailureText(), "The data connection to the FTP Server broke:|The secure connection broke (error "
                               "0x80090321)|The download was stopped and the incomplete file deleted.");
    EXPECT_EQ(d.TakeOutput(), "QUIT\r\n");
    EXPECT_TRUE(side_.discarded);
}

}  // namespace
}  // namespace kdw

// The order confirmation mail through the real DLL. A completed card order (the reference order
// server approves it) mails the receipt's mail form to a real mail server that with_smtpd.sh
// starts; a mail server that does not answer leaves the mail kept in CONFIRM.TXT for
// KDW_RW_ResumeUpload, which sends it later, and the resume's limits hold.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/text.h"
#include "core/library_version.h"
#include "mail/smtp_texts.h"
#include "confirmation_resume_fixture.h"
#include "online_order_fixture.h"
#include "receipt_check.h"
#include "state/state_codec.h"
#include "window_picture.h"

namespace kdw {
namespace {

using namespace test;

std::string ReceiptPath() { return ProgramDirectory() + "RECEIPT.TXT"; }

// One mail as the mail server stored it: its header lines and its body lines.
struct StoredMail {
    std::vector<std::string> Header;
    std::vector<std::string> Body;
    bool Has(const std::string& headerLine) const {
        return std::find(Header.begin(), Header.end(), headerLine) != Header.end();
    }
};

// The mails in the server's Maildir.
std::vector<StoredMail> Mails() {
    const std::string folder = Environment("KDW_TEST_MAILDIR") + "\\new\\";
    std::vector<StoredMail> mails;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return mails;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::ifstream in(folder + found.cFileName, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::string> lines = SplitLines(text);
        const auto blank = std::find(lines.begin(), lines.end(), std::string());
        StoredMail mail;
        mail.Header.assign(lines.begin(), blank);
        if (blank != lines.end()) mail.Body.assign(blank + 1, lines.end());
        mails.push_back(std::move(mail));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return mails;
}

// A mail server that takes the connection and never says a word.
class SilentServer {
public:
    SilentServer() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(socket_, 4) == 0 &&
            getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        closesocket(socket_);
        WSACleanup();
    }
    long Port() const { return port_; }

private:
    SOCKET socket_ = INVALID_SOCKET;
    long port_ = 0;
};

// A mail server of the test's own for replies a real one does not give: it takes one
// connection, sends each scripted reply after the client's previous command (the first ones at
// once, in the pieces given, a moment apart) and records the commands it got.
class ScriptedServer {
public:
    // replies[0] is the greeting, sent piece by piece; every later entry answers one command.
    explicit ScriptedServer(std::vector<std::vector<std::string>> replies) : replies_(std::move(replies)) {
        thread_ = std::thread([this] { Serve(); });
        for (int i = 0; i < 200 && port_ == 0; ++i) Sleep(10);
    }
    ~ScriptedServer() {
        closesocket(listener_);
        thread_.join();
    }
    long Port() const { return port_; }
    // The commands received, each without its line end.
    std::vector<std::string> Commands() const { return commands_; }

private:
    void Serve() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        SOCKET peer = accept(listener_, nullptr, nullptr);
        if (peer == INVALID_SOCKET) return;
        std::string pending;
        for (size_t reply = 0; reply < replies_.size(); ++reply) {
            if (reply > 0) {  // wait for one whole command
                char buffer[512];
                while (pending.find("\r\n") == std::string::npos) {
                    const int got = recv(peer, buffer, sizeof buffer, 0);
                    if (got <= 0) break;
                    pending.append(buffer, static_cast<size_t>(got));
                }
                const size_t end = pending.find("\r\n");
                if (end == std::string::npos) break;
                commands_.push_back(pending.substr(0, end));
                pending.erase(0, end + 2);
            }
            for (const std::string& piece : replies_[reply]) {
                send(peer, piece.data(), static_cast<int>(piece.size()), 0);
                Sleep(150);
            }
        }
        Sleep(500);
        closesocket(peer);
    }

    std::vector<std::vector<std::string>> replies_;
    std::thread thread_;
    SOCKET listener_ = INVALID_SOCKET;
    volatile long port_ = 0;
    std::vector<std::string> commands_;
};

bool IsMailForm(HWND d) { return GetDlgItem(d, kProgressLogMemo) && TextOf(GetDlgItem(d, kProgressLogMemo)).find("SMTP") != std::string::npos; }

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The confirmation mail's body expected for the first receipt of a receipt file: the receipt
// without the card's four lines and without the proof-of-purchase box, the guarantee and the
// refund page (up to the empty line after it), the given Anti-Tamper Code in place of the
// receipt's, and the empty line before the terminating full stop.
std::vector<std::string> MailFormOf(std::vector<std::string> receipt, const std::string& antiTamperCode) {
    const auto starts = [](const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; };
    const auto code = std::find_if(receipt.begin(), receipt.end(), [&](const std::string& l) { return starts(l, "Anti-Tamper Code: "); });
    if (receipt.end() - code < 3) {
        ADD_FAILURE() << "the receipt has no Anti-Tamper Code and its two notes:\n" << Joined(receipt);
        return {};
    }
    *code = "Anti-Tamper Code: " + antiTamperCode;
    receipt.erase(code + 3, receipt.end());  // older receipts below
    std::erase_if(receipt, [&](const std::string& l) {
        return starts(l, "Name on Card:") || starts(l, "Card Type:") || starts(l, "Card Number:") || starts(l, "Card Expires:");
    });
    const auto box = std::find(receipt.begin(), receipt.end(), "      +------------------------------------+");
    const auto refund = std::find_if(box, receipt.end(), [&](const std::string& l) { return starts(l, "Refund Page at "); });
    if (refund == receipt.end() || refund + 1 == receipt.end() || !refund[1].empty()) {
        ADD_FAILURE() << "the receipt has no proof-of-purchase box up to its refund page and an empty line:\n" << Joined(receipt);
        return {};
    }
    receipt.erase(box, refund + 2);
    receipt.emplace_back();
    return receipt;
}

class ConfirmationMail : public OnlineOrder {
protected:
    void SetUp() override {
        OnlineOrder::SetUp();
        if (IsSkipped()) return;
        if (Environment("KDW_TEST_SMTP_PORT").empty())
            GTEST_SKIP() << "run through with_smtpd.sh, which starts the mail server";
        DeleteFileA(ConfirmPath().c_str());
        DeleteFileA(ReceiptPath().c_str());
    }
    void TearDown() override {
        DeleteFileA(ConfirmPath().c_str());
        DeleteFileA(ReceiptPath().c_str());
    }

    static long SmtpPort() { return std::stol(Environment("KDW_TEST_SMTP_PORT")); }

    // A card order configuration with confirmation mails to `mailPort` of 127.0.0.1. The same
    // `product` again keeps the wizard's state, as a host that starts anew the next day.
    void Configure(long mailPort, long retryLimit, std::string product = "") {
        InitialiseForServer(ServerPort(), 0x10 | 0x08, [&](ConfigFile& c) {
            if (!product.empty()) c.SetText(ConfigField::ProductName, product);
            c.Block(TextBlock::MailHosts) = " 127.0.0.1 \r\n\r\n";
            c.SetNumber(ConfigField::MailPort, mailPort);
            c.SetNumber(ConfigField::MailTimeOut, 0x0302);  // the low byte counts: 2 seconds
            c.SetText(ConfigField::OrderEMailAddress, kDesk);
            c.SetNumber(ConfigField::ConfirmRetryLimit, retryLimit);
        });
        if (!product.empty()) product_ = product;
    }

    // The card order from the agreement to the thank-you, backups declined; `duringMail` runs
    // while the mail window is open. Returns the boxes after the backup questions.
    std::vector<std::string> CompleteOrder(const std::function<void(HWND)>& duringMail = nullptr) {
        std::vector<std::string> boxes;
        const int result = Run(0, [&](HWND w) {
            PlaceCardOrder(w);
            AnswerBox(IDNO);   // backup
            AnswerBox(IDNO);   // backup, asked again
            if (duringMail) {
                if (HWND form = WaitForOwnDialog(WizardCaption(), IsMailForm)) duringMail(form);
            }
            boxes = AnswerRemainingBoxes();
        });
        EXPECT_EQ(result, 1) << "the order is complete whatever became of the mail";
        ExpectListing("approved  product 4711\n");
        return boxes;
    }

    int Resume() { return lib.Get(&KDW_RW_ResumeUpload, "KDW_RW_ResumeUpload")(); }
};

TEST_F(ConfirmationMail, CompletedOrderMailsTheReceiptsMailForm) {
    Configure(SmtpPort(), kRetryLimit);
    ASSERT_TRUE(lib.Loaded());
    const std::vector<std::string> boxes = CompleteOrder();
    EXPECT_EQ(boxes, std::vector<std::string>{"Thank you for completing your registration!"});

    const std::vector<StoredMail> mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    const StoredMail& mail = mails[0];
    for (const char* line : {"From: orders@vendor.example", "To: desk@vendor.example", "Subject: Order Confirmation",
                             "Content-Type: Text/Plain; Charset=\"US-ASCII\"", "X-MailFrom: orders@vendor.example",
                             "X-RcptTo: desk@vendor.example"})
        EXPECT_TRUE(mail.Has(line)) << line;
    // The mail form is the receipt line for line without the card details and the proof of
    // purchase, with an Anti-Tamper Code of its own (the digest of what the form shows), and
    // the empty line the terminating full stop follows.
    const AntiTamperCheck code = CheckAntiTamperCode(mail.Body);
    EXPECT_EQ(code.printed.size(), 32u) << code.printed;
    EXPECT_EQ(code.printed, code.computed) << "the mail's Anti-Tamper Code worked out from the values it shows";
    EXPECT_EQ(Joined(mail.Body), Joined(MailFormOf(ReadLines(ReceiptPath()), code.printed)));
    EXPECT_FALSE(FileExists(ConfirmPath()));
    EXPECT_EQ(StoredState(product_).StateFlags & sfConfirmPending, 0u);
}

// The mail server takes the connection and says nothing: the time-out ends the mail window with
// the failure message, the mail waits in CONFIRM.TXT, and the next resume (the server answers
// by then) sends the file line for line, a lone "." and a leading "." included, then deletes it.
TEST_F(ConfirmationMail, UnansweredMailIsKeptAndTheResumeSendsIt) {
    SilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    Configure(silent.Port(), kRetryLimit);
    ASSERT_TRUE(lib.Loaded());
    std::string caption, frame;
    const std::vector<std::string> boxes = CompleteOrder([&](HWND form) {
        for (int i = 0; i < 100 && TextOf(GetDlgItem(form, kProgressLogMemo)).find("Connected to SMTP") == std::string::npos; ++i)
            Sleep(20);
        caption = TitleOf(form);
        Picture(form, "confirmation-mail-sending.png");
    });
    EXPECT_EQ(caption, WizardCaption());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(OneLine(boxes[0]), std::string(kWizardDisplayName) +
                                     " was unable to send e-mail at this time.  The e-mail will be sent at a later time.");
    EXPECT_EQ(boxes[1], "Thank you for completing your registration!");

    ASSERT_TRUE(FileExists(ConfirmPath()));
    std::vector<std::string> kept = ReadLines(ConfirmPath());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front(), ReadLines(ReceiptPath()).front());
    WizardState state = StoredState(product_);
    EXPECT_NE(state.StateFlags & sfConfirmPending, 0u);
    EXPECT_EQ(state.ConfirmRetries, 0);
    EXPECT_FALSE(state.PendingOrder) << "the order is finished regardless of the mail";
    EXPECT_TRUE(Mails().empty());

    // Lines a mail server would take for the end of the mail or strip a full stop from.
    kept.insert(kept.begin() + 1, {".", "..double", ".leading"});
    {
        std::ofstream out(ConfirmPath(), std::ios::binary | std::ios::trunc);
        for (const std::string& line : kept) out << line << "\r\n";
    }
    Configure(SmtpPort(), kRetryLimit, product_);
    std::string question;
    std::vector<std::string> later;
    std::thread answer([&] {
        question = AnswerBox(IDYES);
        later = AnswerRemainingBoxes();
    });
    EXPECT_EQ(Resume(), 1);
    answer.join();
    EXPECT_EQ(OneLine(question), std::string(kWizardDisplayName) + " needs to be connected to the Internet in order to send an "
                                                       "Order Confirmation. Are you connected to the Internet?");
    for (const std::string& box : later) ADD_FAILURE() << "a further box: " << box;
    const std::vector<StoredMail> mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_TRUE(mails[0].Has("Subject: Order Confirmation"));
    kept.emplace_back();  // the empty line before the terminating full stop
    EXPECT_EQ(mails[0].Body, kept);
    EXPECT_FALSE(FileExists(ConfirmPath()));
    state = StoredState(product_);
    EXPECT_EQ(state.StateFlags & sfConfirmPending, 0u);
    EXPECT_EQ(state.ConfirmRetries, 0);
}

// A confirmation kept from an earlier order is not written over by the next one: the new mail
// goes out on its own and the earlier one still waits for the resume.
TEST_F(ConfirmationMail, EarlierKeptMailStaysKept) {
    const std::string product = "Mail Earlier " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    SeedKeptConfirmation(product, 1, true);
    Configure(SmtpPort(), kRetryLimit, product);
    ASSERT_TRUE(lib.Loaded());
    EXPECT_EQ(CompleteOrder(), std::vector<std::string>{"Thank you for completing your registration!"});
    const std::vector<StoredMail> mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].Body.front(), ReadLines(ReceiptPath()).front());
    EXPECT_EQ(ReadLines(ConfirmPath()), std::vector<std::string>{"A KEPT CONFIRMATION"});
    EXPECT_NE(StoredState(product_).StateFlags & sfConfirmPending, 0u);
}

TEST_F(ConfirmationMail, NoLaterAttemptsConfiguredKeepsNothing) {
    const ClosedPort closed;
    Configure(closed.Port(), 0);
    ASSERT_TRUE(lib.Loaded());
    const std::vector<std::string> boxes = CompleteOrder();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(OneLine(boxes[0]).find("was unable to connect to the SMTP Server at this time!"), std::string::npos)
        << boxes[0];
    EXPECT_FALSE(FileExists(ConfirmPath()));
    EXPECT_EQ(StoredState(product_).StateFlags & sfConfirmPending, 0u);
    EXPECT_EQ(Resume(), 1) << "nothing waits";
}

TEST_F(ConfirmationResume, MissingFileClearsThePendingMailWithoutAQuestion) {
    Start(1, false);
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(Resume(boxes), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ExpectCleared();
}

// A greeting of two lines, its first line in two reads, brings one HELO; a "251" to RCPT TO is
// not the "250" waited for: the user sees that reply, and the mail stays kept.
TEST_F(ConfirmationResume, OddRepliesOfTheServer) {
    ScriptedServer server({{"22", "0-mail.example greets you\r\n220 ready\r\n"},
                           {"250 hello\r\n"},
                           {"250 sender ok\r\n"},
                           {"251 user not local; will forward\r\n"}});
    ASSERT_NE(server.Port(), 0);
    Start(0, true, server.Port());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(Resume(boxes), 0) << "the mail still waits";
    ASSERT_EQ(boxes.size(), 2u);  // the question, then the reply
    EXPECT_EQ(boxes[1], "251 user not local; will forward");
    const std::vector<std::string> commands = server.Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].rfind("HELO ", 0), 0u) << commands[0];
    EXPECT_EQ(commands[1], "MAIL FROM:<orders@vendor.example>");
    EXPECT_EQ(commands[2], "RCPT TO:<desk@vendor.example>");
    EXPECT_EQ(StoredState(product_).ConfirmRetries, 1);
    EXPECT_TRUE(FileExists(ConfirmPath()));
}

// Mail hosts that are only blanks count as none: the user hears which setting is missing.
TEST_F(ConfirmationResume, BlankMailHostsAreRefusedBeforeAnyConnection) {
    Start(0, true, 0, "   \r\n \r\n");
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(Resume(boxes), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "A valid \"Addresses\" value is required");
    EXPECT_TRUE(FileExists(ConfirmPath()));
}

// With the limit at 2 an attempt is made while at most 2 were made. Each fails (no server), is
// counted and keeps the mail; once the count exceeds the limit nothing is left to try, and the
// resume after that gives up without a question.
TEST_F(ConfirmationResume, AttemptsBeyondTheLimitGiveUp) {
    Start(1, true);
    ASSERT_TRUE(lib.Loaded());
    for (const auto& [result, retries] : {std::pair{0, 2}, std::pair{1, 3}}) {
        std::vector<std::string> boxes;
        EXPECT_EQ(Resume(boxes), result) << "after attempt " << retries;
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_NE(boxes[0].find("Order Confirmation"), std::string::npos) << boxes[0];
        EXPECT_NE(OneLine(boxes[1]).find("was unable to connect to the SMTP Server"), std::string::npos) << boxes[1];
        const WizardState state = StoredState(product_);
        EXPECT_NE(state.StateFlags & sfConfirmPending, 0u);
        EXPECT_EQ(state.ConfirmRetries, retries);
        EXPECT_TRUE(FileExists(ConfirmPath()));
    }
    std::vector<std::string> boxes;
    EXPECT_EQ(Resume(boxes), 1);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    ExpectCleared();
}

// The kept mail through a submission server (with_smtpd.sh --submission or
// --submission-without-starttls): STARTTLS with the host's key pinned, then the log-on. A wrong
// password, a key that is not the pinned one and a host that offers no STARTTLS keep the mail,
// and the user hears why.
constexpr const char* kUntrustedMailHost =
    "No secure connection that this program trusts could be made to the SMTP Server; nothing was sent.";

class MailSubmission : public ConfirmationResume {
protected:
    void SetUp() override {
        ConfirmationResume::SetUp();
        if (IsSkipped()) return;
        if (Environment("KDW_TEST_SMTP_USER").empty())
            GTEST_SKIP() << "run through with_smtpd.sh --submission, which starts the submission server";
    }

    static KeyPin ServerPin() { return test::PinFromDigits(Environment("KDW_TEST_SMTP_PIN")); }

    // A submission to the mail host `host`, trusting `pin` (none: the system's checks).
    void StartSubmission(const std::string& password, std::optional<KeyPin> pin, const char* host = "127.0.0.1\r\n") {
        Start(0, true, std::stol(Environment("KDW_TEST_SMTP_PORT")), host, [&](ConfigFile& c) {
            c.SetNumber(ConfigField::MailSecurity, 1);
            c.SetText(ConfigField::MailUser, Environment("KDW_TEST_SMTP_USER"));
            c.SetText(ConfigField::MailPassword, password);
            if (pin) c.SetPins(ConfigField::MailKeyPins, std::span<const KeyPin>(&*pin, 1));
        });
    }

    // The mail stayed kept after one more attempt, and nothing reached the server.
    void ExpectKept() {
        EXPECT_TRUE(FileExists(ConfirmPath()));
        EXPECT_EQ(StoredState(product_).ConfirmRetries, 1);
        EXPECT_TRUE(Mails().empty());
    }
};

TEST_F(MailSubmission, KeptMailGoesThroughTlsAfterTheLogOn) {
    StartSubmission(Environment("KDW_TEST_SMTP_PASSWORD"), ServerPin());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(Resume(boxes), 1);
    ASSERT_EQ(boxes.size(), 1u) << boxes.back();  // the question only
    const std::vector<StoredMail> mails = Mails();
    ASSERT_EQ(mails.size(), 1u);
    // The log-on is an address: the mail comes from it.
    EXPECT_TRUE(mails[0].Has("X-MailFrom: " + Environment("KDW_TEST_SMTP_USER")));
    EXPECT_TRUE(mails[0].Has("From: " + Environment("KDW_TEST_SMTP_USER")));
    EXPECT_EQ(mails[0].Body.front(), "A KEPT CONFIRMATION");
    EXPECT_FALSE(FileExists(ConfirmPath()));
    ExpectCleared();
}

TEST_F(MailSubmission, WrongPasswordOrKeyKeepsTheMail) {
    KeyPin otherPin = ServerPin();
    otherPin[0] ^= 0xFF;
    const struct {
        const char* what;
        std::string password;
        KeyPin pin;
        std::string box;  // the start of what the user is told
    } cases[] = {
        {"wrong password", "not the password", ServerPin(), "535 5.7.8 Authentication credentials invalid"},
        {"another key", Environment("KDW_TEST_SMTP_PASSWORD"), otherPin, kUntrustedMailHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartSubmission(c.password, c.pin);
        ASSERT_TRUE(lib.Loaded());
        std::vector<std::string> boxes;
        EXPECT_EQ(Resume(boxes), 0) << "the mail still waits";
        ASSERT_EQ(boxes.size(), 2u);  // the question, then why
        EXPECT_EQ(OneLine(boxes[1]).rfind(c.box, 0), 0u) << boxes[1];
        ExpectKept();
    }
}

// Without pins the mail host is trusted as a browser trusts a site: its certificate must chain
// to a root the system trusts and name the host the mail goes to. This one comes from an
// authority the system never heard of.
TEST_F(MailSubmission, WithoutPinsAnAuthorityTheSystemDoesNotTrustKeepsTheMail) {
    StartSubmission(Environment("KDW_TEST_SMTP_PASSWORD"), std::nullopt, "localhost\r\n");
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(Resume(boxes), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(OneLine(boxes[1]).rfind(kUntrustedMailHost, 0), 0u) << boxes[1];
    ExpectKept();
}

TEST_F(MailSubmission, HostWithoutStartTlsGetsNothing) {
    StartSubmission(Environment("KDW_TEST_SMTP_PASSWORD"), ServerPin());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(Resume(boxes), 0);
    ASSERT_EQ(boxes.size(), 2u);
    std::string expected = mail_text::kNoStartTls;
    std::replace(expected.begin(), expected.end(), '|', ' ');
    EXPECT_EQ(OneLine(boxes[1]), expected);
    ExpectKept();
}

}  // namespace
}  // namespace kdw

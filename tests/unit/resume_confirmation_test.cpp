// The kept confirmation's later attempt, branch by branch: given up, gone, declined, sent,
// failed, and a file that cannot be read, which counts against the attempts like any other.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/format.h"
#include "core/library_version.h"
#include "exchange_fixture.h"
#include "flows/confirmation_flow.h"
#include "mail/order_confirmation.h"
#include "mail/smtp_texts.h"
#include "scripted_prompts.h"

namespace kdw {
namespace {

namespace mt = mail_text;

// Unreadable is played by a directory under the file's name: the path exists, but its content
// cannot be read.
enum class Kept { None, Readable, Unreadable };

struct ResumeCase {
    const char* name;
    bool pending;
    int retriesBefore;
    Kept file;
    std::deque<bool> answers;
    bool mailSent;
    std::vector<std::string> calls;  // "$QUESTION" and "$UNREADABLE" stand for those texts
    bool pendingAfter;
    uint16_t retriesAfter;
    // Giving up after too many attempts leaves the file in place; only a sent mail removes it.
    bool fileAfter;
};

TEST(ResumeConfirmation, EachBranchByTable) {
    // The rows show the order of the checks. With 4 attempts counted, the unreadable file brings
    // no warning, so the limit is tested before the file is read; with 1, the warning comes
    // without a question, so reading comes before asking. A declined question, a failed mail and
    // an unreadable file each raise the count from 1 to 2, whereas settling the matter resets it
    // to 0.
    const ResumeCase cases[] = {
        {"NothingKept", false, 0, Kept::None, {}, true, {}, false, 0, false},
        {"AttemptsUsedUp", true, 4, Kept::Readable, {}, true, {}, false, 0, true},
        {"FileGone", true, 1, Kept::None, {}, true, {}, false, 0, false},
        {"NotConnected", true, 1, Kept::Readable, {false}, true, {"$QUESTION"}, true, 2, true},
        {"Sent", true, 1, Kept::Readable, {true}, true, {"$QUESTION", "mail"}, false, 0, false},
        {"MailFailed", true, 1, Kept::Readable, {true}, false, {"$QUESTION", "mail"}, true, 2, true},
        {"Unreadable", true, 1, Kept::Unreadable, {}, true, {"$UNREADABLE"}, true, 2, true},
        {"UnreadableOnceTooOften", true, 4, Kept::Unreadable, {}, true, {}, false, 0, true},
    };
    for (const ResumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shop for each row keeps flags, counts and files from carrying over.
        test::Shop shop;
        const std::string path = shop.File(mt::kConfirmFileName);
        if (c.file == Kept::Readable) test::WriteBytes(path, {'H', 'i', '\r', '\n'});
        if (c.file == Kept::Unreadable) std::filesystem::create_directory(path);
        if (c.pending) shop.W().KeepConfirmation();
        for (int i = 0; i < c.retriesBefore; ++i) shop.W().CountConfirmRetry();
        test::ScriptedPrompts prompts;
        prompts.answers = c.answers;
        prompts.mailSent = c.mailSent;
        std::vector<std::string> calls;
        // The placeholders are filled in here because the warning names a path that is known only
        // once the shop exists.
        for (const std::string& call : c.calls)
            calls.push_back(call == "$QUESTION"     ? "ask " + Format(mt::kConfirmQuestion, {std::string(kWizardDisplayName)})
                            : call == "$UNREADABLE" ? "warn " + Format(mt::kConfirmUnreadable, {path})
                                                    : call);

        ResumeKeptConfirmation(prompts, shop.files, shop.W());

        EXPECT_EQ(prompts.calls, calls);
        EXPECT_EQ(shop.W().HasStateFlag(sfConfirmPending), c.pendingAfter);
        EXPECT_EQ(shop.W().State().ConfirmRetries, c.retriesAfter);
        EXPECT_EQ(std::filesystem::exists(path), c.fileAfter);
        // The size check keeps mails[0] valid for rows that send nothing. The kept bytes "Hi\r\n"
        // must arrive as the single line "Hi", without its line end.
        if (c.mailSent && !prompts.mails.empty()) {
            EXPECT_EQ(prompts.mails[0], std::vector<std::string>{"Hi"});
        }
    }
}

// An unreadable kept mail is warned of once per allowed attempt, then given up.
TEST(ResumeConfirmation, AnUnreadableFileStopsWarningWhenTheAttemptsRunOut) {
    test::Shop shop;
    std::filesystem::create_directory(shop.File(mt::kConfirmFileName));
    shop.W().KeepConfirmation();
    int warnings = 0;
    for (int resume = 0; resume < 10; ++resume) {
        // New prompts each time, so calls.size() counts this attempt alone. With no scripted
        // answers, an unexpected question would add two entries and spoil the total.
        test::ScriptedPrompts prompts;
        ResumeKeptConfirmation(prompts, shop.files, shop.W());
        warnings += static_cast<int>(prompts.calls.size());
    }
    // The attempts starting at counts 0, 1, 2 and 3 each warn and add one. The fifth finds 4,
    // gives up without a word and clears the flag, so the remaining five have nothing to do.
    EXPECT_EQ(warnings, 4) << "the limit of 3 later attempts, counted as every other attempt";
    EXPECT_TRUE(KeptConfirmationSettled(shop.W()));
    EXPECT_FALSE(shop.W().HasStateFlag(sfConfirmPending));
}

// The mail's account: none as configured before, a log-on with MailSecurity 1; a log-on that is an
// address sends the mail from that address, since submission servers refuse any other sender.
TEST(ConfirmationMailSettings, MailSecurityBringsTheLogOn) {
    // The first two rows share one address, so only the security number decides between them. In
    // the third row "shop" is no address, so the log-on is used but the usual sender stays.
    const struct {
        int security;
        std::string user;
        bool submits;
        std::string from;
    } cases[] = {
        {0, "orders@shop.example", false, ConfirmationSender()},
        {1, "orders@shop.example", true, "orders@shop.example"},
        {1, "shop", true, ConfirmationSender()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + " " + std::to_string(c.security));
        ConfigFile config = test::ExchangeConfig();
        config.SetNumber(ConfigField::MailSecurity, c.security);
        config.SetText(ConfigField::MailUser, c.user);
        // Password and pins are set in every row, including security 0, so their absence from that
        // mail comes from the setting and not from missing data.
        config.SetText(ConfigField::MailPassword, "s3cret");
        const KeyPin pin{0x5a, 0x01};
        config.SetPins(ConfigField::MailKeyPins, std::span<const KeyPin>(&pin, 1));
        // The shop is built from the configuration, so all fields are set before this line.
        test::Shop shop(config);
        const ConfirmationMail mail = MakeConfirmationMail(shop.W(), {"line"});
        EXPECT_EQ(mail.Submission.has_value(), c.submits);
        // Without a log-on the optional is empty, and reading User or Password through it would be
        // undefined.
        if (mail.Submission) {
            EXPECT_EQ(mail.Submission->User, c.user);
            EXPECT_EQ(mail.Submission->Password, "s3cret");
        }
        // Configured pins reach the mail only together with a submission; otherwise the list is
        // empty.
        EXPECT_EQ(mail.Pins, c.submits ? KeyPins{pin} : KeyPins{});
        EXPECT_EQ(mail.Message.FromAddress, c.from);
    }
}

}  // namespace
}  // namespace kdw

// The version check's flow, branch by branch: not due, the day-count and connection questions,
// each end of the exchange, the download offer with its log-on, and the records left behind.
#include <gtest/gtest.h>

#include "common/format.h"
#include "core/library_version.h"
#include "exchange_fixture.h"
#include "flows/version_check_flow.h"
#include "scripted_prompts.h"
#include "update/version_check.h"
#include "update/version_check_texts.h"

namespace kdw {
namespace {

namespace vt = version_text;
using test::Serving;
using X = VersionExchange;

// Runs CheckForNewerVersion with scripted answers and a scripted server, then compares the calls
// the prompts recorded, the returned report and the records left in the shop's state. Each case
// builds its own shop and prompts, so nothing carries over from one row to the next. The calls are
// compared as an ordered list, so a question asked too early fails as surely as one left out. The
// later tests put the same call behind a pending order and behind signed offers, where the data
// handed to the download is compared too.
struct CheckCase {
    const char* name;
    bool autoCheck;
    double daysSinceCheck;  // 0: never checked
    std::deque<bool> answers;
    std::function<void(X&)> server;
    bool downloaded;
    std::vector<std::string> calls;
    VersionCheckReport report;
    uint32_t checkCount;
};

TEST(VersionCheckFlow, EachBranchByTable) {
    const std::string connected = "ask " + std::string(vt::kConnectedQuestion);
    const std::string offer = "ask " + std::string(vt::kDownloadQuestion);
    const std::string failed = "warn " + Format(vt::kCheckFailed, {std::string(kWizardDisplayName)});
    const auto reply = [](uint8_t status, const std::string& url = "ftp.example/pub/ql.exe") {
        return Serving<X>({test::VersionReplyToken(test::SampleVersionReply(status, url))});
    };
    // A null server marks the rows that end before the version window. Answers are used in the
    // order of the questions: NewerWithLogOn needs three, while a check that was asked for skips
    // the day count. The count becomes 1 once a version reply has arrived, so NewerDeclined and
    // DownloadFailed count although their report stays at its defaults; a refusal or an error
    // report does not count.
    const CheckCase cases[] = {
        {"NotDue", true, 3, {}, nullptr, true, {}, {}, 0},
        {"FirstAutomaticCheckSkipsTheDayCount", true, 0, {false}, nullptr, true, {connected}, {}, 0},
        {"DayCountDeclined", true, 10, {false}, nullptr, true, {"ask " + DaysSinceCheckQuestion(10)}, {}, 0},
        {"NotConnected", false, 3, {false}, nullptr, true, {connected}, {}, 0},
        {"Latest", false, 0, {true}, reply(0), true,
         {connected, "version window", "warn " + std::string(vt::kLatestVersion)}, {false, vsLatest}, 1},
        {"NewerWithLogOn", true, 10, {true, true, true}, reply(1, "bob:secret@ftp.example/ql.exe"), true,
         {"ask " + DaysSinceCheckQuestion(10), connected, "version window", offer,
          "download ftp.example/ql.exe bob secret"},
         {true, vsDownloaded}, 1},
        {"NewerOtherAnonymous", false, 0, {true, true}, reply(3), true,
         {connected, "version window", offer, "download ftp.example/pub/ql.exe anonymous pay@service.example"},
         {true, vsDownloadedOther}, 1},
        {"NewerDeclined", false, 0, {true, false}, reply(1), true, {connected, "version window", offer}, {}, 1},
        {"DownloadFailed", false, 0, {true, true}, reply(1), false,
         {connected, "version window", offer, "download ftp.example/pub/ql.exe anonymous pay@service.example"}, {},
         1},
        {"Refused", false, 0, {true}, Serving<X>({test::MessageToken("Not today", 0)}), true,
         {connected, "version window", "warn Not today"}, {}, 0},
        {"ErrorReport", false, 0, {true}, Serving<X>({test::ErrorToken("Unknown product", "d")}), true,
         {connected, "version window", "error report Unknown product"}, {}, 0},
        {"SilentServer", false, 0, {true}, Serving<X>({}, [](X& x) { x.ReplyTimedOut(); }), true,
         {connected, "version window", failed}, {}, 0},
        {"NoServerReachable", false, 0, {true}, [](X& x) { x.GiveUp({}); }, true,
         {connected, "version window", failed}, {}, 0},
        {"ClosedWithoutReply", false, 0, {true}, Serving<X>({}, [](X& x) { x.ConnectionLost(); }), true,
         {connected, "version window", failed}, {}, 0},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::Shop shop;
        const double now = shop.W().Now();
        // Zero must not be written: now - 0 would record a check made today, not one never made.
        // The rows also bracket the interval in force, as an automatic check is not due after 3
        // days but is after 10.
        if (c.daysSinceCheck > 0) shop.W().SetLastCheckDate(now - c.daysSinceCheck);
        // Read back from the state, so the NotDue row compares with the value as it was stored.
        const double lastBefore = shop.W().State().LastCheckDate;
        test::ScriptedPrompts prompts;
        prompts.answers = c.answers;
        if (c.server) prompts.versionServer = c.server;
        prompts.downloaded = c.downloaded;

        const VersionCheckReport report = CheckForNewerVersion(prompts, shop.W(), c.autoCheck, true);

        EXPECT_EQ(prompts.calls, c.calls);
        EXPECT_EQ(report.Downloaded, c.report.Downloaded);
        EXPECT_EQ(report.Status, c.report.Status);
        EXPECT_EQ(shop.W().State().CheckCount, c.checkCount);
        // The day is recorded in all rows but NotDue, also after a declined question or a failed
        // connection, so an automatic check does not ask again until the interval has passed once
        // more.
        const bool due = std::string(c.name) != "NotDue";
        EXPECT_EQ(shop.W().State().LastCheckDate, due ? WholeDay(now) : lastBefore);
        // The reply's message is kept whenever the reply was counted, even for Latest, where
        // nothing is offered.
        EXPECT_EQ(shop.W().State().PostDownloadMessage, c.checkCount ? "Run the installer" : "");
    }
}

// A version check while an order awaits its approval leaves that order's server in place, so
// the resume asks the server that has the order.
TEST(VersionCheckFlow, APendingOrderKeepsItsServer) {
    test::Shop shop;
    shop.PlaceOrder();
    shop.W().SetStateFlags(sfApprovalPending, 0);
    shop.W().SetLastServer("orders2.example");
    test::ScriptedPrompts prompts;
    // One answer is enough: a check that was asked for has no day count, and status 0 brings no
    // offer.
    prompts.answers = {true};
    prompts.versionServer = Serving<X>({test::VersionReplyToken(test::SampleVersionReply(0))});
    EXPECT_EQ(CheckForNewerVersion(prompts, shop.W(), false, true).Status, vsLatest);
    EXPECT_EQ(shop.W().State().LastServer, "orders2.example");
}

// With the vendor's key configured, a signed offer must name the version it installs, above the
// installed one, before anything is asked or fetched; a good one goes to the download with the
// signature and that version for the window's check.
TEST(VersionCheckFlow, SignedOfferIsCheckedBeforeTheDownload) {
    const std::string connected = "ask " + std::string(vt::kConnectedQuestion);
    const std::string offer = "ask " + std::string(vt::kDownloadQuestion);
    const std::string download = "download ftp.example/pub/ql.exe anonymous pay@service.example";
    UpdatePublicKey key{};
    key.fill(0x11);
    UpdateSignatureBytes signature{};
    // Must not be zero, since a reply whose signature bytes are all zero decodes as unsigned.
    signature.fill(0x22);
    const struct {
        const char* name;
        bool keyConfigured;
        bool signatureSent;
        std::optional<TUpdateVersionPart> version;  // the installed one is 2.36.7
        std::vector<std::string> calls;
        int16_t status;
    } cases[] = {
        {"Newer release", true, true, TUpdateVersionPart{2.36f, 8}, {connected, "version window", offer, download}, vsDownloaded},
        {"Newer version, lower release", true, true, TUpdateVersionPart{2.4f, 0}, {connected, "version window", offer, download},
         vsDownloaded},
        {"Same version", true, true, TUpdateVersionPart{2.36f, 7},
         {connected, "version window",
          "warn The update offered installs version 2.36.7, which is not newer than|the version 2.36.7 you have. It was "
          "not downloaded."},
         vsNoCheck},
        {"Downgrade", true, true, TUpdateVersionPart{2.3f, 9},
         {connected, "version window",
          "warn The update offered installs version 2.30.9, which is not newer than|the version 2.36.7 you have. It was "
          "not downloaded."},
         vsNoCheck},
        {"Signed the old way", true, true, std::nullopt,
         {connected, "version window",
          "warn The update offered is signed in an older way that does not say which file|and version it is for, so it "
          "cannot be checked and was not downloaded.|Please ask Harrow Software to sign it again with the current kdwcfg."},
         vsNoCheck},
        // No signature at all: fetched, and refused by the window's check of the all-zero one.
        {"No signature", true, false, std::nullopt, {connected, "version window", offer, download}, vsDownloaded},
        // Without a key nothing is checked, whatever the reply carries.
        {"No key, old version", false, true, TUpdateVersionPart{1.0f, 0}, {connected, "version window", offer, download},
         vsDownloaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFile config = test::ExchangeConfig();
        // The version is compared before the release: 2.4 release 0 beats the installed 2.36
        // release 7, while 2.3 release 9 loses despite its higher release.
        config.SetSingle(ConfigField::PublishedVersion, 2.36f);
        config.SetNumber(ConfigField::PublishedRelease, 7);
        config.SetText(ConfigField::VendorName, "Harrow Software");
        // The key has to be in the configuration before the shop is made from it.
        if (c.keyConfigured) config.SetBytes(ConfigField::UpdatePublicKey, key);
        test::Shop shop(config);
        TVersionReply reply = test::SampleVersionReply(1);
        if (c.signatureSent) reply.UpdateSignature = signature;
        reply.UpdateVersion = c.version;
        const std::vector<uint8_t> payload = reply.Encode();
        TNetTokenHeader header = MakeNetTokenHeader(ntVersionReply, test::kExchangeProductCode);
        // The length must match the payload, which is 575 bytes without the version part and 581
        // with it.
        header.DataLength = static_cast<uint16_t>(payload.size());
        test::ScriptedPrompts prompts;
        prompts.answers = {true, true};
        prompts.versionServer = Serving<X>({BuildNetToken(header, test::kExchangePassword, payload)});

        EXPECT_EQ(CheckForNewerVersion(prompts, shop.W(), false, true).Status, c.status);
        EXPECT_EQ(prompts.calls, c.calls);
        // A refused offer leaves no download to inspect; its status and calls have been compared
        // by now.
        if (!prompts.lastDownload) continue;
        // A configured key makes the flow pass signature data even for an unsigned reply, so that
        // the window can refuse it. The assertion is fatal because the lines below read through
        // the optional.
        ASSERT_EQ(prompts.lastDownload->Signature.has_value(), c.keyConfigured);
        if (!c.keyConfigured) continue;
        EXPECT_EQ(prompts.lastDownload->Signature->PublicKey, key);
        // An unsigned reply is handed on as zero bytes, not as a missing value.
        EXPECT_EQ(prompts.lastDownload->Signature->Signature, c.signatureSent ? signature : UpdateSignatureBytes{});
        if (c.version) {
            EXPECT_EQ(prompts.lastDownload->Signature->Version, VersionOf(c.version->Version, c.version->Release));
        }
    }
}

}  // namespace
}  // namespace kdw

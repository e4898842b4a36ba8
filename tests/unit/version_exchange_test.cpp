// The version check's exchange without window or socket: the request on connect, each reply's
// end, the reply time-out it asks for, a damaged token, a lost connection, and the last server
// of an order that awaits its approval.
#include <gtest/gtest.h>

#include "common/format.h"
#include "core/library_version.h"
#include "exchange/version_exchange.h"
#include "exchange_fixture.h"
#include "update/version_check_texts.h"
#include "update/version_request.h"

namespace kdw {
namespace {

namespace vt = version_text;

// Drives VersionExchange by its events alone: a connect, received bytes, a lost connection or a
// time-out go in, and bytes to send, timer requests and log lines come out through TakeOutput.
// Connected comes first in each run, because it produces the request and starts the reply timer.
// The outcome then tells how the exchange ended. The later tests cover the server kept for a
// pending order and a reply that arrives in pieces.
struct VersionCase {
    const char* name;
    std::vector<uint8_t> reply;  // passed in after the connect
    int lose;                    // 1: the connection is lost afterwards; 2: the reply times out
    VersionEnd end;
    std::string notice;
};

// One notice serves for a closed connection, a silent server and a reply that stays incomplete.
std::string CheckFailed() { return Format(vt::kCheckFailed, {std::string(kWizardDisplayName)}); }

TEST(VersionExchange, EachEndByTable) {
    const TVersionReply newer = test::SampleVersionReply(1);
    // HalfAToken takes the first 40 bytes of this, far short of the reply's 575, so the token
    // stays incomplete until the time-out ends the exchange.
    const std::vector<uint8_t> whole = test::VersionReplyToken(newer);
    const VersionCase cases[] = {
        {"VersionReply", whole, 0, VersionEnd::Replied, ""},
        {"ReplyJustBeforeTheServerClosed", test::VersionReplyToken(newer), 1, VersionEnd::Replied, ""},
        {"Refusal", test::MessageToken("No checks today", 0), 0, VersionEnd::Failed, "No checks today"},
        {"ErrorReport", test::ErrorToken("Unknown product", "desk"), 0, VersionEnd::ErrorReport, ""},
        {"ClosedWithoutReply", {}, 1, VersionEnd::Failed, CheckFailed()},
        {"HalfAToken", std::vector<uint8_t>(whole.begin(), whole.begin() + 40), 2, VersionEnd::Failed, CheckFailed()},
        {"SilentServer", {}, 2, VersionEnd::Failed, CheckFailed()},
        {"OrderReplyIsNoVersionReply", test::WaitToken(), 0, VersionEnd::Failed, "?"},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::Shop shop;
        VersionExchange x(shop.W());
        x.Connected("10.0.0.9", 3);
        // Taken before a reply goes in, so the request and the timer's start are seen apart from
        // what the reply causes.
        ExchangeOutput out = x.TakeOutput();
        const std::vector<TNetToken> sent = test::SentTokens(out.Bytes);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].Header.Type, ntVersionRequest);
        EXPECT_EQ(TVersionRequest::Decode(sent[0].Payload), BuildVersionRequest(shop.W()));
        EXPECT_EQ(out.Timers, (std::vector<TimerRequest>{{ExchangeTimer::Reply, true}})) << "the reply time-out";
        x.Received(c.reply);
        // A loss after a complete reply must not undo it: ReplyJustBeforeTheServerClosed still
        // ends as Replied.
        if (c.lose == 1) x.ConnectionLost();
        if (c.lose == 2) x.ReplyTimedOut();
        out = x.TakeOutput();
        EXPECT_EQ(x.Outcome().End, c.end);
        // The question mark asks for some notice and leaves its wording open.
        if (c.notice == "?") {
            EXPECT_FALSE(x.Outcome().Notice.empty());
        } else {
            EXPECT_EQ(x.Outcome().Notice, c.notice);
        }
        if (c.end == VersionEnd::Replied) {
            EXPECT_EQ(x.Outcome().Reply, newer);
        }
        if (c.end == VersionEnd::ErrorReport) {
            EXPECT_EQ(x.Outcome().ServerError.Problem, "Unknown product");
        }
        if (std::string(c.name) == "ClosedWithoutReply") {
            EXPECT_EQ(out.Log.back().Text, "Disconnected from Version Server #3");
        }
        ASSERT_FALSE(out.Timers.empty());
        EXPECT_FALSE(out.Timers.back().Start) << "no timer left running";
        // With no order pending, the connected address is recorded even when the check failed.
        EXPECT_EQ(shop.W().State().LastServer, "10.0.0.9");
    }
}

// While an order awaits its approval its server is the one the resume must ask again.
TEST(VersionExchange, PendingOrdersServerSurvivesTheCheck) {
    test::Shop shop;
    shop.PlaceOrder();
    shop.W().SetStateFlags(sfApprovalPending, 0);
    shop.W().SetLastServer("orders1.example");
    VersionExchange x(shop.W());
    x.Connected("10.0.0.9", 1);
    x.Received(test::VersionReplyToken(test::SampleVersionReply(0)));
    // Shows that the exchange ran to its end, so the old server was not kept merely because
    // nothing happened.
    EXPECT_EQ(x.Outcome().End, VersionEnd::Replied);
    EXPECT_EQ(shop.W().State().LastServer, "orders1.example");
}

TEST(VersionExchange, ReplyCutAnywhereGivesTheSameReply) {
    const std::vector<uint8_t> reply = test::VersionReplyToken(test::SampleVersionReply(2));
    for (size_t piece : {1u, 3u, 18u, 64u, 600u}) {
        test::Shop shop;
        VersionExchange x(shop.W());
        x.Connected("10.0.0.9", 1);
        // The last piece is cut to what is left; with size 1 each byte arrives in a call of its
        // own.
        for (size_t at = 0; at < reply.size(); at += piece)
            x.Received(std::span(reply).subspan(at, std::min(piece, reply.size() - at)));
        EXPECT_EQ(x.Outcome().End, VersionEnd::Replied) << piece;
        EXPECT_EQ(x.Outcome().Reply, test::SampleVersionReply(2)) << piece;
    }
}

}  // namespace
}  // namespace kdw

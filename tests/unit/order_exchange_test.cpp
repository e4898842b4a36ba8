// The order transaction's exchange without window or socket: what each reply does to the
// outcome, the wizard's records and the bytes sent, the waiting-notice limit, the poll and its
// status requests, the timers asked for, and replies cut anywhere.
#include <gtest/gtest.h>

#include <functional>

#include "common/format.h"
#include "core/library_version.h"
#include "exchange/order_exchange.h"
#include "exchange_fixture.h"
#include "wizard/transaction_texts.h"

namespace kdw {
namespace {

namespace tt = transaction_text;
using Step = std::function<void(OrderExchange&)>;

// The address is the one the table later expects in State().LastServer, and a row with a pending
// approval stores the same one before connecting.
Step Connect() { return [](OrderExchange& x) { x.Connected("10.0.0.5", 1); }; }
// The lambda holds its own copy of the bytes, because the step runs long after this function's
// parameter is gone.
Step Reply(std::vector<uint8_t> bytes) { return [bytes](OrderExchange& x) { x.Received(bytes); }; }
// Each repetition is a separate Received call within one step, so the table's loop collects the
// output only after the last of them.
Step Replies(int count, std::vector<uint8_t> bytes) {
    return [count, bytes](OrderExchange& x) {
        for (int i = 0; i < count; ++i) x.Received(bytes);
    };
}
Step Ticks(int count) {
    return [count](OrderExchange& x) {
        for (int i = 0; i < count; ++i) x.PollTick();
    };
}
Step TimeOut() { return [](OrderExchange& x) { x.ReplyTimedOut(); }; }
Step Lost() { return [](OrderExchange& x) { x.ConnectionLost(); }; }
Step Cancel() { return [](OrderExchange& x) { x.Cancel(); }; }

// The two closing texts differ by whether the order went out: Later() is expected once it was
// sent, Unsent() while it still has to be uploaded.
std::string Later() { return Format(tt::kApprovalLater, {std::string(kWizardDisplayName)}); }
std::string Unsent() { return Format(tt::kUploadFailed, {std::string(kWizardDisplayName)}); }

// Joins the output of successive TakeOutput calls in order, since each call hands over only what
// was added after the previous one. The last entry of all.Timers is therefore the last timer
// request of the whole run.
struct Played {
    ExchangeOutput all;
    void Take(OrderExchange& x) {
        ExchangeOutput o = x.TakeOutput();
        all.Bytes.insert(all.Bytes.end(), o.Bytes.begin(), o.Bytes.end());
        all.Log.insert(all.Log.end(), o.Log.begin(), o.Log.end());
        all.Timers.insert(all.Timers.end(), o.Timers.begin(), o.Timers.end());
    }
    // Tokens are parsed from the joined bytes of the run, so the result does not depend on how
    // often Take was called.
    std::vector<uint8_t> SentTypes() const {
        std::vector<uint8_t> types;
        for (const TNetToken& t : test::SentTokens(all.Bytes)) types.push_back(t.Header.Type);
        return types;
    }
    // Matches the whole text of a line and ignores its level.
    bool Logged(const std::string& text) const {
        for (const ExchangeLogLine& l : all.Log)
            if (l.Text == text) return true;
        return false;
    }
};

struct OrderCase {
    const char* name;
    bool approvalPending;  // an earlier upload awaits its approval
    std::vector<Step> steps;
    OrderEnd end;
    // Compared as a whole, except that kDamaged selects the looser check in EachReplyByTable.
    std::string notice;
    // Token types in sending order over the whole run, so an unexpected extra request fails the
    // row as much as a missing one.
    std::vector<uint8_t> sent;
    bool pendingAfter;  // ApprovalPending afterwards
    bool orderAfter;    // the order is still stored afterwards
};

// A marker, not a text the exchange produces: the reason for a damaged token is not pinned word
// for word.
const std::string kDamaged = "Damaged";

// Limits are tested from both sides: seven ticks send nothing and the eighth sends a status
// request; 22 wait notices keep the exchange running and the 23rd fails it. The last row plays
// nine ticks after the end, one more than a poll needs, so a poll that still ran would show up in
// the sent types. A complete receipt leaves the order stored and its approval pending here,
// because the exchange only reports the receipt; UploadPending is what clears both.
std::vector<OrderCase> Cases() {
    return {
        {"CompleteReceiptEndsWithTheReceipt", false, {Connect(), Reply(test::ReceiptToken(true))}, OrderEnd::Receipt,
         "", {ntOrder}, true, true},
        {"PendingApprovalAsksForTheStatus", true, {Connect(), Reply(test::ReceiptToken(true))}, OrderEnd::Receipt, "",
         {ntStatusRequest}, true, true},
        {"IncompleteReceiptPollsFromTheEighthTick", false,
         {Connect(), Reply(test::ReceiptToken(false)), Ticks(8), Reply(test::ReceiptToken(true))}, OrderEnd::Receipt,
         "", {ntOrder, ntStatusRequest}, true, true},
        {"SevenTicksSendNothing", false, {Connect(), Reply(test::ReceiptToken(false)), Ticks(7)}, OrderEnd::Running, "",
         {ntOrder}, true, true},
        {"TwentyTwoWaitNoticesKeepWaiting", false, {Connect(), Replies(22, test::WaitToken())}, OrderEnd::Running, "",
         {ntOrder}, true, true},
        {"TheTwentyThirdWaitNoticeTimesOut", false, {Connect(), Replies(23, test::WaitToken())}, OrderEnd::Failed,
         tt::kTimedOutWarning, {ntOrder}, true, true},
        {"MessageThatKeepsTheOrder", false, {Connect(), Reply(test::MessageToken("Card declined", 1))},
         OrderEnd::Failed, "Card declined", {ntOrder}, false, true},
        {"MessageThatDiscardsTheOrder", false, {Connect(), Reply(test::MessageToken("Order refused", 0))},
         OrderEnd::Failed, "Order refused", {ntOrder}, false, false},
        {"ErrorReportKeepsTheOrder", false, {Connect(), Reply(test::ErrorToken("Bad product", "desk"))},
         OrderEnd::ErrorReport, "", {ntOrder}, true, true},
        {"ReplyTimeOutTellsTheApprovalComesLater", false, {Connect(), TimeOut()}, OrderEnd::Failed, Later(),
         {ntOrder}, true, true},
        {"LostConnectionTellsTheApprovalComesLater", false, {Connect(), Lost()}, OrderEnd::Failed, Later(), {ntOrder},
         true, true},
        {"DamagedTokenSaysWhyAndWhatFollows", false, {Connect(), Reply(std::vector<uint8_t>(60, 0x41))},
         OrderEnd::Failed, kDamaged, {ntOrder}, true, true},
        {"CancelKeepsEverything", false, {Connect(), Reply(test::ReceiptToken(false)), Cancel()}, OrderEnd::Cancelled,
         "", {ntOrder}, true, true},
        {"NothingAfterTheEnd", false,
         {Connect(), Reply(test::MessageToken("Card declined", 1)), Reply(test::ReceiptToken(true)), Ticks(9)},
         OrderEnd::Failed, "Card declined", {ntOrder}, false, true},
    };
}

TEST(OrderExchange, EachReplyByTable) {
    for (const OrderCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new shop for each row keeps the flags and the stored order of one row out of the next.
        test::Shop shop;
        shop.PlaceOrder();
        // The earlier upload is recorded before the exchange is built and connected, which makes
        // Connected ask for the status instead of sending the order a second time.
        if (c.approvalPending) {
            shop.W().SetStateFlags(sfApprovalPending, 0);
            shop.W().SetLastServer("10.0.0.5");
        }
        OrderExchange x(shop.W());
        Played run;
        for (const Step& step : c.steps) {
            step(x);
            run.Take(x);
        }
        EXPECT_EQ(x.Outcome().End, c.end);
        // The notice must be a reason, the separator "||" and then Later(). With an empty reason
        // it would be exactly Later().size() + 2 long and the search would still succeed, so the
        // size check is what proves that a reason is given.
        if (c.notice == kDamaged) {
            EXPECT_NE(x.Outcome().Notice.find("||" + Later()), std::string::npos) << x.Outcome().Notice;
            EXPECT_GT(x.Outcome().Notice.size(), Later().size() + 2);
        } else {
            EXPECT_EQ(x.Outcome().Notice, c.notice);
        }
        EXPECT_EQ(run.SentTypes(), c.sent);
        EXPECT_EQ(shop.W().HasStateFlag(sfApprovalPending), c.pendingAfter);
        EXPECT_EQ(shop.W().PendingOrder().has_value(), c.orderAfter);
        // The server's address lives as long as the order: the refused order loses both, while a
        // declined card clears only the pending approval and keeps the address.
        EXPECT_EQ(shop.W().State().LastServer, c.orderAfter ? "10.0.0.5" : "");
        // Rows that end as Running are skipped, as their timers may still be on. The ASSERT
        // protects back() from an empty list, and its failure leaves the test function, so the
        // remaining rows do not run.
        if (x.Ended()) {
            // An ended exchange leaves no timer running.
            ASSERT_GE(run.all.Timers.size(), 1u);
            EXPECT_FALSE(run.all.Timers.back().Start);
        }
    }
}

TEST(OrderExchange, TheOrderOnTheWireIsTheWizardsOrder) {
    test::Shop shop;
    shop.PlaceOrder();
    OrderExchange x(shop.W());
    x.Connected("10.0.0.5", 2);
    const ExchangeOutput out = x.TakeOutput();
    const std::vector<TNetToken> sent = test::SentTokens(out.Bytes);
    // An ASSERT, because the lines below index sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Header.ProductCode, test::kExchangeProductCode);
    const TOrderMessage order = TOrderMessage::Decode(sent[0].Payload);
    EXPECT_EQ(order.Customer.LastName, "Walker");
    EXPECT_EQ(order.Payment.Card.CardNumber, test::kSampleCardNumber);
    EXPECT_TRUE(HasOrderKey(order.Key));
    // The stored order is read after the send, so this also shows that sending left the wizard
    // with the same key that went out. Later status requests name the order by it.
    EXPECT_EQ(order.Key, shop.W().PendingOrder()->Key) << "the order goes out with its key";
    EXPECT_EQ(out.Log, (std::vector<ExchangeLogLine>{{lkInfo, "Uploading Registration Data"}}));
    // The whole list is compared: connecting starts the reply time-out and must not start the poll
    // timer yet.
    EXPECT_EQ(out.Timers, (std::vector<TimerRequest>{{ExchangeTimer::Reply, true}}));
    EXPECT_TRUE(shop.W().HasStateFlag(sfApprovalPending)) << "the order went out: its approval is awaited";
}

// The status requests carry the references of the last incomplete receipt; the first one after
// reconnecting to a pending approval says so. Ticks log 2, 4, ... seconds.
TEST(OrderExchange, StatusRequestsCarryTheReferences) {
    test::Shop shop;
    shop.PlaceOrder();
    shop.W().SetStateFlags(sfApprovalPending, 0);
    shop.W().SetLastServer("10.0.0.5");
    OrderExchange x(shop.W());
    Played run;
    x.Connected("10.0.0.5", 1);
    // 31, 32 and "REF8" are the references that the next status request has to repeat.
    x.Received(test::ReceiptToken(false, "", 31, 32, "REF8"));
    // Each tick adds two seconds to the logged wait, so the first logs 2 and the eighth 2 * 8 =
    // 16; the eighth also sends the second request.
    for (int i = 0; i < 8; ++i) x.PollTick();
    run.Take(x);
    const std::vector<TNetToken> sent = test::SentTokens(run.all.Bytes);
    ASSERT_EQ(sent.size(), 2u);
    const TStatusRequest first = TStatusRequest::Decode(sent[0].Payload);
    const TStatusRequest poll = TStatusRequest::Decode(sent[1].Payload);
    // Only the request sent on connecting is marked as first; the one from the poll carries 0.
    EXPECT_EQ(first.FirstRequest, 1);
    EXPECT_EQ(poll.FirstRequest, 0);
    EXPECT_EQ(poll.Reference1, 31);
    EXPECT_EQ(poll.Reference2, 32);
    EXPECT_EQ(poll.ReferenceText, "REF8");
    EXPECT_EQ(first.Key, shop.W().PendingOrder()->Key) << "every status request names the order by its key";
    EXPECT_EQ(poll.Key, first.Key);
    EXPECT_TRUE(run.Logged("Requesting Authorization Data"));
    EXPECT_TRUE(run.Logged("Waiting For Payment Approval - 2 seconds"));
    EXPECT_TRUE(run.Logged("Waiting For Payment Approval - 16 seconds"));
    EXPECT_EQ(shop.W().State().NetStamp, (std::array<int32_t, 2>{501, 502}));
}

// The reply time-out runs while an answer is owed or arriving and stops with each whole reply;
// the poll timer runs while the approval is awaited.
TEST(OrderExchange, TimersFollowTheReplies) {
    test::Shop shop;
    shop.PlaceOrder();
    OrderExchange x(shop.W());
    x.Connected("10.0.0.5", 1);
    // Drops the output of connecting, so that the comparisons below see only what each later call
    // adds.
    x.TakeOutput();
    const std::vector<uint8_t> wait = test::WaitToken();
    // Ten bytes are only part of the token: the reply time-out is started again and nothing is
    // treated as answered.
    x.Received(std::span(wait).first(10));
    EXPECT_EQ(x.TakeOutput().Timers, (std::vector<TimerRequest>{{ExchangeTimer::Reply, true}}));
    // The rest completes the token. The order of the two requests counts in the comparison: the
    // reply time-out stops first, then the poll timer starts.
    x.Received(std::span(wait).subspan(10));
    EXPECT_EQ(x.TakeOutput().Timers,
              (std::vector<TimerRequest>{{ExchangeTimer::Reply, false}, {ExchangeTimer::Poll, true}}));
    // A tick asks for the poll timer again, so the polling goes on only because each tick renews
    // it.
    x.PollTick();
    EXPECT_EQ(x.TakeOutput().Timers, (std::vector<TimerRequest>{{ExchangeTimer::Poll, true}}));
}

TEST(OrderExchange, GiveUpAddsWhatBecomesOfTheOrder) {
    test::Shop shop;
    shop.PlaceOrder();
    OrderExchange x(shop.W());
    // The given text already says what becomes of the order, so it must not be appended a second
    // time.
    x.GiveUp(Unsent());
    EXPECT_EQ(x.Outcome().Notice, Unsent()) << "not sent yet: the order is uploaded later";
    // The first exchange sent nothing and left the order pending, so a second one on the same
    // wizard starts from the same state. Its text is a different one and gets the closing text
    // after "||".
    OrderExchange y(shop.W());
    y.GiveUp("Quillex was unable to connect");
    EXPECT_EQ(y.Outcome().Notice, "Quillex was unable to connect||" + Unsent());
}

// The whole conversation cut into pieces of every size gives the same end, bytes and log.
TEST(OrderExchange, RepliesCutAnywhereGiveTheSameEnd) {
    std::vector<uint8_t> replies = test::ReceiptToken(false);
    for (const auto& t : {test::WaitToken(), test::WaitToken(), test::ReceiptToken(true)})
        replies.insert(replies.end(), t.begin(), t.end());
    // Plays the same bytes against a new shop, cut into pieces of the given size. The size must
    // not be zero, or the loop would never advance.
    auto play = [&](size_t piece) {
        test::Shop shop;
        shop.PlaceOrder();
        OrderExchange x(shop.W());
        x.Connected("10.0.0.5", 1);
        // The last piece is shortened to what is left: with 10 bytes and pieces of 7, the calls
        // get 7 and 3 bytes.
        for (size_t at = 0; at < replies.size(); at += piece)
            x.Received(std::span(replies).subspan(at, std::min(piece, replies.size() - at)));
        ExchangeOutput out = x.TakeOutput();
        // Sent tokens are compared by number, not content. Timers are left out because they do
        // depend on the cuts: a partial token starts the reply time-out again.
        return std::make_tuple(x.Outcome().End, x.Outcome().Receipt.ProofOfPurchase, out.Log,
                               test::SentTokens(out.Bytes).size());
    };
    // The reference run delivers all four replies in a single Received call, so several tokens in
    // one piece are covered too.
    const auto whole = play(replies.size());
    // Without this check, runs that all failed in the same way would still compare equal.
    EXPECT_EQ(std::get<0>(whole), OrderEnd::Receipt);
    for (size_t piece : {1u, 2u, 7u, 18u, 19u, 100u}) EXPECT_EQ(play(piece), whole) << piece;
}

}  // namespace
}  // namespace kdw

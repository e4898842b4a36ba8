// Decisions and log texts of the connection routines, and the random server order.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "net/connection_steps.h"
#include "net/server_pick.h"

namespace kdw {
namespace {

// The kind becomes a word, a colon and a tab in front of the text. The other helpers put the
// server kind and number into the line as they are passed, so attempt 2 reads as #2.
TEST(NetConnectionSteps, LogTexts) {
    EXPECT_EQ(LogLineText(lkInfo, "Connected"), "INFO:\tConnected");
    EXPECT_EQ(LogLineText(lkError, "Failed"), "ERROR:\tFailed");
    EXPECT_EQ(ConnectingLogText("Registration", 2), "Connecting to Registration Server #2...");
    EXPECT_EQ(ConnectedLogText("SMTP", 1), "Connected to SMTP Server #1");
    EXPECT_EQ(UnableToConnectLogText("FTP", 3), "Unable to Connect to FTP Server #3");
    EXPECT_EQ(DisconnectedLogText("Version", 1), "Disconnected from Version Server #1");
    EXPECT_STREQ(kLookupLogText, "DNS Lookup: Resolving Domain Name");
    // The | stays in the returned text; this function does not turn it into a line break.
    EXPECT_EQ(UnableToConnectMessage("Quillex Ledger", "Version"),
              "Quillex Ledger was unable to connect to|the Version Server at this time!");
    EXPECT_STREQ(kTimedOutLogText, "The Network Connection Timed Out");
}

TEST(NetConnectionSteps, WaitNoticeNamesAtLeastSixtySeconds) {
    struct Case { int seconds; const char* text; } cases[] = {
        {20, "<<This can take up to 60 seconds>>"},
        {0, "<<This can take up to 60 seconds>>"},
        {60, "<<This can take up to 60 seconds>>"},
        {61, "<<This can take up to 61 seconds>>"},
        {90, "<<This can take up to 90 seconds>>"},
    };
    // The notice names the larger of the time-out and 60: a 20 second time-out still announces 60,
    // while 61 is announced as 61.
    for (const Case& c : cases) EXPECT_EQ(WaitNoticeLogText(c.seconds), c.text) << c.seconds;
}

// TakeNextServer removes the server it picks from the caller's list and raises the attempt count.
// AfterFailure then decides from what is left: two or one remaining means try the next, none means
// give up.
TEST(NetConnectionSteps, ThreeServersAreEachTriedOnceThenNone) {
    for (uint32_t seed : {0u, 1u, 15u, 1000u, 0xFFFFFFFFu, 123456789u}) {
        std::vector<std::string> servers{"a.example", "b.example", "c.example"};
        int attempt = 0;
        std::vector<std::string> tried;
        for (int i = 0; i < 3; ++i) {
            // With seed 0xFFFFFFFF the sum wraps to 0 in the second round, which unsigned
            // arithmetic allows. The port goes in as the number 4444 and comes back as text.
            auto next = TakeNextServer(servers, attempt, 20, 4444, seed + static_cast<uint32_t>(i));
            ASSERT_TRUE(next.has_value());
            EXPECT_EQ(attempt, i + 1);
            EXPECT_EQ(next->Port, "4444");
            EXPECT_EQ(next->TimeOut, 20);
            tried.push_back(next->Address);
            EXPECT_EQ(AfterFailure(servers), i < 2 ? afTryNext : afGiveUp);
        }
        // The order of the picks depends on the seed, so only the sorted set of names can be
        // compared.
        std::sort(tried.begin(), tried.end());
        EXPECT_EQ(tried, (std::vector<std::string>{"a.example", "b.example", "c.example"})) << seed;
        EXPECT_FALSE(TakeNextServer(servers, attempt, 20, 4444, seed).has_value());
        EXPECT_EQ(attempt, 3) << "an empty list counts no attempt";
    }
}

TEST(NetConnectionSteps, PickIsInRangeAndReachesEveryIndex) {
    for (size_t count : {1u, 2u, 3u, 7u, 16u}) {
        std::set<size_t> seen;
        for (uint32_t seed = 0; seed < 4000; ++seed) {
            const size_t index = PickServerIndex(seed * 15u, count);  // tick counts step by about 15 ms
            ASSERT_LT(index, count);
            seen.insert(index);
        }
        // The indexes are already known to be below count, so count distinct values mean that none
        // was left out.
        EXPECT_EQ(seen.size(), count) << count;
    }
}

TEST(NetConnectionSteps, PickIsEvenlySpread) {
    constexpr size_t kCount = 3;
    size_t hits[kCount] = {0, 0, 0};
    constexpr uint32_t kDraws = 30000;
    // The inputs run 7, 23, 39 and so on, so their low four bits are always 7 and the spread has
    // to come from the higher bits.
    for (uint32_t seed = 0; seed < kDraws; ++seed) ++hits[PickServerIndex(seed * 16u + 7u, kCount)];
    for (size_t h : hits) {
        // With 30000 draws over 3 servers the even share is 10000, so each count must lie strictly
        // between 9000 and 11000. The multiplication comes before the division by 10 because 9 /
        // 10 alone is 0 in integers.
        EXPECT_GT(h, kDraws / kCount * 9 / 10);
        EXPECT_LT(h, kDraws / kCount * 11 / 10);
    }
}

}  // namespace
}  // namespace kdw

// The transaction form against a hostile order server (hostile_peer.py replaying orderd's
// recorded exchange, transcripts/order_orderd.json): a card order meets garbage, a reply without
// end, silence, and the exchange cut, stalled or reset at the points of the table. Each ends
// with one clear box, and the order stays stored whole, the earlier receipt as it was.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/library_version.h"
#include "hostile_peer_plan.h"

namespace kdw::test {
namespace {

constexpr const char* kOlderReceipt = "AN OLDER RECEIPT\r\n";

class HostileOrder : public OnlineOrder {
protected:
    void SetUp() override {
        if (!HostilePeerRunning()) GTEST_SKIP() << "run through with_hostile_peer.sh, which starts the peer";
    }
    void TearDown() override { DeleteFileA(ReceiptPath().c_str()); }
    static std::string ReceiptPath() { return HostDirectory() + "RECEIPT.TXT"; }
};

TEST_F(HostileOrder, EndsWithAClearMessageAndKeepsTheOrder) {
    const std::string name = kWizardDisplayName;
    const std::string later = name + " will request payment confirmation at a later time.";
    // A reply that is no token of the order server's, in the first box, and the exchange ends there.
    const std::string invalid = "Invalid Data Signature/Version";
    // Cut points in the recorded reply (an approval): the header 0-17 (the mark "KD", lengths), the
    // receipt data 18-223, the authentication block 224-256.
    const struct {
        const char* plan;
        const char* what;
        std::string box;  // a piece of the first box
    } cases[] = {
        {"garbage", "garbage", invalid},
        {"endless", "a reply that never ends", invalid},
        {"silent", "nothing at all", later},
        {"cut 1", "inside the token's mark", later},
        {"cut 14", "inside the token's length", later},
        {"cut 18", "after the token's header", later},
        {"cut 118", "inside the token's body", later},
        {"cut 224", "before the authentication block", later},
        {"cut 240", "inside the authentication block", later},
        {"stall 118", "inside the token's body, then silence", later},
        {"reset 18", "reset after the token's header", later},
        {"reset 118", "reset inside the token's body", later},
    };
    for (const auto& c : cases) {
        SetHostilePeerPlan(c.plan);
        // A silent server is given up on after the configured time-out.
        InitialiseForServer(HostilePeerPort(), 0x10, [](ConfigFile& config) { config.SetNumber(ConfigField::ServerTimeOut, 3); });
        ASSERT_TRUE(lib.Loaded());
        WriteFileText(ReceiptPath(), kOlderReceipt);
        std::string box;
        std::vector<std::string> more;
        const int result = Run(0, [&](HWND w) {
            PlaceCardOrder(w);
            box = OneLine(AnswerBox(IDOK));
            more = AnswerRemainingBoxes();
        });
        EXPECT_EQ(result, 0) << c.what << ": the order waits for its upload";
        EXPECT_NE(box.find(c.box), std::string::npos) << c.what << ": " << box;
        for (const std::string& b : more) ADD_FAILURE() << c.what << ": a further box: " << b;
        ExpectOrderKept();
        EXPECT_EQ(StoredState(product_).NetStamp[0], 0) << c.what << ": no receipt data was taken";
        EXPECT_EQ(ReadFileText(ReceiptPath()), kOlderReceipt) << c.what;
    }
}

}  // namespace
}  // namespace kdw::test

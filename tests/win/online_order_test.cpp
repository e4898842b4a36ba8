// A card order placed through the real wizard and sent to the reference order server: the
// server started on 127.0.0.1 by with_orderd.sh (which then checks the order it stored), the
// receipt written beside the host with the older receipt kept below it, and the order finished.
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text.h"
#include "own_windows.h"
#include "state_reading.h"
#include "wizard_fixture.h"

namespace kdw {
namespace {

using namespace test;
using namespace wizard_ids;

constexpr const char* kPassword = "tr4nsact!on";  // with_orderd.sh gives the server the same
constexpr int kRegFormMemo = 100;

std::string Environment(const char* name) {
    char value[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}

std::string HostDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return ExtractFileDir(path);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return SplitLines(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// A message box of the library: neither the wizard nor the transaction window (both carry the
// wizard caption too).
std::string AnswerBox(int button) {
    HWND box = WaitForOwnDialog(WizardCaption(), [](HWND d) { return !IsWizardDialog(d) && !GetDlgItem(d, kRegFormMemo); });
    if (!box) return "(no box)";
    const std::string text = MessageBoxText(box);
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(25);
    return text;
}

class OnlineOrder : public RegWizard {};

TEST_F(OnlineOrder, ApprovedCardOrderReachesTheServerAndLeavesItsReceipt) {
    const std::string port = Environment("KDW_TEST_ORDERD_PORT");
    if (port.empty()) GTEST_SKIP() << "run through with_orderd.sh, which starts the order server";
    // PayOptions 0x10: the receipt shows the card details (masked).
    Initialise({.longAgreement = false, .payOptions = 0x10, .configure = [&](ConfigFile& c) {
                    c.Block(TextBlock::ServerList) = "127.0.0.1\r\n";
                    c.SetNumber(ConfigField::OrderServerPort, std::stol(port));
                    c.SetNumber(ConfigField::ServerTimeOut, 20);
                    c.SetText(ConfigField::TransactionPassword, kPassword);
                    c.SetSingle(ConfigField::MaxTotalDue, 5000.0f);
                    c.SetNumber(ConfigField::AcceptedCards, 0x0D);
                }});
    ASSERT_TRUE(lib.Loaded());
    const std::string receiptPath = HostDirectory() + "RECEIPT.TXT";
    {
        std::ofstream older(receiptPath, std::ios::binary | std::ios::trunc);
        older << "AN OLDER RECEIPT\r\n";
    }

    std::string total, connected, backup, backupAgain, thanks;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        FillDomestic(w);
        Press(w, ids::Next);
        Settle(w);
        TickRow(w, 0);
        Press(w, ids::Next);
        Settle(w);
        total = Caption(w, TotalDue);
        SendMessageA(GetDlgItem(w, CardNumber), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4111 1111 1111 1111"));
        SendMessageA(GetDlgItem(w, CardExpires), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1230"));
        Press(w, ids::Next);
        AnswerBox(IDYES);  // the charge
        connected = AnswerBox(IDYES);
        backup = AnswerBox(IDNO);
        backupAgain = AnswerBox(IDNO);
        thanks = AnswerBox(IDOK);
    });

    EXPECT_EQ(result, 1) << "nothing is left to send";
    EXPECT_EQ(connected, "To complete your registration, you must be connected\nto the Internet.  Are you connected to "
                         "the Internet?");
    EXPECT_EQ(backup.rfind("A proof-of-purchase/receipt was written to " + receiptPath + ".", 0), 0u) << backup;
    EXPECT_EQ(backupAgain.rfind("If you lose your proof-of-purchase/receipt", 0), 0u) << backupAgain;
    EXPECT_EQ(thanks, "Thank you for completing your registration!");

    const WizardState state = StoredState(product_);
    EXPECT_FALSE(state.PendingOrder) << "the order is finished";
    EXPECT_EQ(state.StateFlags & sfApprovalPending, 0u);
    EXPECT_NE(state.NetStamp[0], 0);
    EXPECT_NE(state.NetStamp[1], 0);
    EXPECT_EQ(state.ModulesOwned & 0x18, 0x18u) << "the item's modules are bought";
    EXPECT_EQ(state.UploadRetries, 0);
    EXPECT_EQ(state.CompletedUploads, 1u);

    const std::vector<std::string> receipt = ReadLines(receiptPath);
    DeleteFileA(receiptPath.c_str());
    const auto has = [&](const std::string& line) { return std::find(receipt.begin(), receipt.end(), line) != receipt.end(); };
    EXPECT_TRUE(has("Card Number:      ************1111"));
    EXPECT_TRUE(has("Sold To:          Jane Q. Doe (" + std::to_string(state.NetStamp[0]) + "/" +
                    std::to_string(state.NetStamp[1]) + ")"));
    EXPECT_TRUE(has("Processed By:     127.0.0.1"));
    EXPECT_TRUE(std::any_of(receipt.begin(), receipt.end(), [&](const std::string& l) {
        return l.find("Total $US") != std::string::npos && l.size() >= total.size() &&
               l.compare(l.size() - total.size(), total.size(), total) == 0;
    })) << "total " << total;
    for (const std::string& line : receipt) EXPECT_EQ(line.find("4111111111111111"), std::string::npos) << line;
    ASSERT_GE(receipt.size(), 4u);
    const std::vector<std::string> tail(receipt.end() - 4, receipt.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"", std::string(50, '-'), "", "AN OLDER RECEIPT"}));

    // What with_orderd.sh looks for in the server's stored order.
    std::ofstream expected(Environment("KDW_TEST_ORDERD_EXPECT"), std::ios::binary | std::ios::trunc);
    expected << "approved  product 4711\n"
             << "netstamp " << state.NetStamp[0] << "/" << state.NetStamp[1] << "\n"
             << "Jane Q. Doe <jane@doe.example>\n"
             << "x1  total " << total << "  Visa ending 1111 exp 1230\n";
}

}  // namespace
}  // namespace kdw

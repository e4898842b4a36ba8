// Card orders placed through the real wizard and sent to the reference order server, which
// with_orderd.sh starts on 127.0.0.1 with the reply each case asks for and checks afterwards:
// an approval leaves the receipt and finishes the order; no server, a cut reply, a message or an
// error report leave the order stored for a later upload unless the server says to drop it.
#include <winsock2.h>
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
constexpr int kErrorFormText = 103;    // the error report form's error text
constexpr int kErrorFormHandler = 109;  // and what handled it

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

// A message box of the library: neither the wizard, the transaction window nor the error report
// form (all carry the wizard caption too).
bool IsLibraryBox(HWND d) { return !IsWizardDialog(d) && !GetDlgItem(d, kRegFormMemo) && !GetDlgItem(d, kErrorFormText); }

std::string AnswerBox(int button) {
    HWND box = WaitForOwnDialog(WizardCaption(), IsLibraryBox);
    if (!box) return "(no box)";
    const std::string text = MessageBoxText(box);
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(25);
    return text;
}

// The boxes still to come, each answered OK, until none comes for three seconds.
std::vector<std::string> AnswerRemainingBoxes() {
    std::vector<std::string> texts;
    while (HWND box = WaitForOwnDialog(WizardCaption(), IsLibraryBox, 60)) {
        texts.push_back(MessageBoxText(box));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(25);
    }
    return texts;
}

// A port of 127.0.0.1 where nothing listens: one the system just handed out and took back.
long ClosedPort() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    long port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    closesocket(s);
    WSACleanup();
    return port;
}

// What with_orderd.sh looks for in the server's listing afterwards, one piece a line.
void ExpectListing(const std::string& pieces) {
    std::ofstream expected(Environment("KDW_TEST_ORDERD_EXPECT"), std::ios::binary | std::ios::trunc);
    expected << pieces;
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

class OnlineOrder : public RegWizard {
protected:
    // Every case needs the server with_orderd.sh starts.
    void SetUp() override {
        if (Environment("KDW_TEST_ORDERD_PORT").empty())
            GTEST_SKIP() << "run through with_orderd.sh, which starts the order server";
    }

    static long ServerPort() { return std::stol(Environment("KDW_TEST_ORDERD_PORT")); }

    // A card order configuration that sends to `port` of 127.0.0.1. PayOptions 0x10: the
    // receipt shows the card details (masked).
    void InitialiseForServer(long port) {
        Initialise({.longAgreement = false, .payOptions = 0x10, .configure = [&](ConfigFile& c) {
                        c.Block(TextBlock::ServerList) = "127.0.0.1\r\n";
                        c.SetNumber(ConfigField::OrderServerPort, port);
                        c.SetNumber(ConfigField::ServerTimeOut, 20);
                        c.SetText(ConfigField::TransactionPassword, kPassword);
                        c.SetSingle(ConfigField::MaxTotalDue, 5000.0f);
                        c.SetNumber(ConfigField::AcceptedCards, 0x0D);
                    }});
    }

    // From the agreement to the charge, agreed to, and the customer online; returns the total.
    static std::string PlaceCardOrder(HWND w, std::string* connected = nullptr) {
        AcceptShortAgreement(w);
        FillDomestic(w);
        Press(w, ids::Next);
        Settle(w);
        TickRow(w, 0);
        Press(w, ids::Next);
        Settle(w);
        const std::string total = Caption(w, TotalDue);
        SendMessageA(GetDlgItem(w, CardNumber), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4111 1111 1111 1111"));
        SendMessageA(GetDlgItem(w, CardExpires), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1230"));
        Press(w, ids::Next);
        AnswerBox(IDYES);  // the charge
        const std::string question = AnswerBox(IDYES);
        if (connected) *connected = question;
        return total;
    }

    // Places the card order and answers whatever the library says afterwards; the wizard's result.
    int PlaceOrderAnsweringBoxes(std::vector<std::string>& boxes) {
        return Run(0, [&](HWND w) {
            PlaceCardOrder(w);
            boxes = AnswerRemainingBoxes();
        });
    }

    // The order is still stored whole, and the next upload sends it.
    void ExpectOrderKept() {
        EXPECT_EQ(lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending")(), 1);
        const WizardState state = StoredState(product_);
        EXPECT_EQ(state.CompletedUploads, 0u);
        ASSERT_TRUE(state.PendingOrder);
        EXPECT_EQ(state.PendingOrder->Payment.Card, (TCardDetails{"Jane Q. Doe", "4111111111111111", "1230"}));
    }
};

TEST_F(OnlineOrder, ApprovedCardOrderReachesTheServerAndLeavesItsReceipt) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    const std::string receiptPath = HostDirectory() + "RECEIPT.TXT";
    {
        std::ofstream older(receiptPath, std::ios::binary | std::ios::trunc);
        older << "AN OLDER RECEIPT\r\n";
    }

    std::string total, connected, backup, backupAgain, thanks;
    const int result = Run(0, [&](HWND w) {
        total = PlaceCardOrder(w, &connected);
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

    ExpectListing("approved  product 4711\nnetstamp " + std::to_string(state.NetStamp[0]) + "/" +
                  std::to_string(state.NetStamp[1]) + "\nJane Q. Doe <jane@doe.example>\nx1  total " + total +
                  "  Visa ending 1111 exp 1230\n");
}

// The configured server does not listen: the customer is told, and the order waits.
TEST_F(OnlineOrder, NoServerListeningKeepsTheOrder) {
    const long port = ClosedPort();
    ASSERT_NE(port, 0);
    InitialiseForServer(port);
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    const int result = PlaceOrderAnsweringBoxes(boxes);
    EXPECT_EQ(result, 0) << "the order waits for its upload";
    ASSERT_FALSE(boxes.empty()) << "the customer is told";
    EXPECT_NE(OneLine(boxes.front()).find("was unable to connect to the Registration Server at this time!"),
              std::string::npos)
        << boxes.front();
    ExpectOrderKept();
    ExpectListing("no orders\n");
}

// A server message is shown; keep 1 leaves the order stored for the next upload, keep 0 drops it.
TEST_F(OnlineOrder, ServerMessageThatKeepsTheOrderLeavesItPending) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(PlaceOrderAnsweringBoxes(boxes), 0) << "the order waits for its upload";
    EXPECT_EQ(boxes, std::vector<std::string>{"Please call our order desk."});
    ExpectOrderKept();
    EXPECT_EQ(StoredState(product_).StateFlags & sfApprovalPending, 0u);
    ExpectListing("message  product 4711\n");
}

TEST_F(OnlineOrder, ServerMessageThatDropsTheOrderDiscardsIt) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    EXPECT_EQ(PlaceOrderAnsweringBoxes(boxes), 1) << "nothing is left to send";
    EXPECT_EQ(boxes, std::vector<std::string>{"Please call our order desk."});
    EXPECT_EQ(lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending")(), 0);
    EXPECT_FALSE(StoredState(product_).PendingOrder);
    ExpectListing("message  product 4711\n");
}

// An error report from the server is shown in the error report form; the order stays stored.
TEST_F(OnlineOrder, ErrorReportIsShownAndKeepsTheOrder) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::string problem, detail;
    std::vector<std::string> boxes;
    const int result = Run(0, [&](HWND w) {
        PlaceCardOrder(w);
        HWND form = WaitForOwnDialog(WizardCaption(), [](HWND d) { return GetDlgItem(d, kErrorFormText) != nullptr; });
        if (!form) return;
        problem = TextOf(GetDlgItem(form, kErrorFormText));
        detail = TextOf(GetDlgItem(form, kErrorFormHandler));
        PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
        boxes = AnswerRemainingBoxes();
    });
    EXPECT_EQ(result, 0) << "the order waits for its upload";
    EXPECT_NE(problem.find("The card was declined."), std::string::npos) << problem;
    EXPECT_NE(detail.find("Code 51"), std::string::npos) << detail;
    for (const std::string& box : boxes) ADD_FAILURE() << "a further box: " << box;
    ExpectOrderKept();
    ExpectListing("error  product 4711\nJane Q. Doe <jane@doe.example>\n");
}

// The server's reply breaks off (in the header, in the body, before the authentication block,
// one cut point per run): the order stays stored for the next upload.
TEST_F(OnlineOrder, CutReplyKeepsTheOrder) {
    InitialiseForServer(ServerPort());
    ASSERT_TRUE(lib.Loaded());
    std::vector<std::string> boxes;
    const int result = PlaceOrderAnsweringBoxes(boxes);
    EXPECT_EQ(result, 0) << "the order waits for its upload";
    for (const std::string& box : boxes) EXPECT_NE(box, "Thank you for completing your registration!");
    ExpectOrderKept();
    EXPECT_EQ(StoredState(product_).NetStamp[0], 0) << "no receipt data was taken from a broken reply";
    ExpectListing("approved  product 4711\nJane Q. Doe <jane@doe.example>\n");
}

}  // namespace
}  // namespace kdw

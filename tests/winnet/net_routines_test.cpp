// The connection routines through a progress dialog: servers tried in random order each once,
// refused connections, the final message, time-outs, a successful connection, and waiting
// with an empty server list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/library_version.h"
#include "win/forms/progress_form.h"
#include "win/net/connection_routines.h"
#include "win/net/net_server.h"
#include "net/sock_messages.h"
#include "net_progress_dialog.h"
#include "net_test_support.h"

namespace kdw {
namespace {

using test::TNetProgressDialog;
using test::TNetProgressOptions;
using test::WarningBoxAnswerer;

// The routines' report into a bare memo, for the lines they log before any answer.
class MemoReport : public ConnectionReport {
public:
    explicit MemoReport(HWND memo) : memo_(memo) {}
    void Log(TLogKind kind, std::string_view text) override { LogLine(memo_, kind, text); }
    void LogBlankLine() override { AppendMemoLine(memo_, ""); }
    int LoggedLines() const override { return MemoLineCount(memo_); }
    // Doing nothing here and in GiveUp keeps a test to the single attempt it asked for.
    void ConnectNextLater() override {}
    void GiveUp(std::string_view) override {}

private:
    HWND memo_;
};

// Each refused connect comes back through OnConnect with its error, and the routines move on to
// another server until the list is used up. Then the warning box appears and the dialog ends with
// IDCANCEL.
TEST(NetRoutines, ThreeServersAreTriedInRandomOrderEachOnceThenTheDialogGivesUp) {
    TNetProgressOptions options;
    options.KindName = "Test";
    // Three names of 127.0.0.1, none listening on the port.
    options.Servers = {"127.0.0.1", "127.1", "localhost"};
    const test::ClosedPort closed;
    options.Port = closed.Port();
    options.TimeOut = 20;
    TNetProgressDialog dialog(options);
    // Must exist before ShowModal, which blocks this thread while the warning box waits for its
    // answer.
    WarningBoxAnswerer box;
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_EQ(box.Result(), std::string(kWizardDisplayName) + " was unable to connect to\nthe Test Server at this time!");

    // The order differs from run to run, so a sorted copy is compared. The unsorted list is still
    // needed below to know which attempt used localhost.
    std::vector<std::string> tried = dialog.AttemptedAddresses();
    ASSERT_EQ(tried.size(), 3u);
    std::sort(tried.begin(), tried.end());
    EXPECT_EQ(tried, (std::vector<std::string>{"127.0.0.1", "127.1", "localhost"}));
    EXPECT_EQ(dialog.ConnectErrors(), (std::vector<int>{10061, 10061, 10061}));
    EXPECT_EQ(SockErrorMessage(dialog.ConnectErrors()[0], kSockConnectTemplate),
              "Error 10061 (Connection refused) connecting");

    // The log: each attempt announced, a blank line between attempts, each failure named.
    std::vector<std::string> expected;
    // The numbers count attempts, not places in the server list. Three attempts give three lines
    // each, plus two blank lines and one lookup line for localhost: 12 lines. 127.1 counts as a
    // dotted address and adds no lookup line.
    for (int n = 1; n <= 3; ++n) {
        const std::string number = std::to_string(n);
        if (n > 1) expected.push_back("");
        expected.push_back("INFO:\tConnecting to Test Server #" + number + "...");
        expected.push_back("INFO:\t<<This can take up to 60 seconds>>");
        if (dialog.AttemptedAddresses()[static_cast<size_t>(n - 1)] == "localhost")
            expected.push_back("INFO:\tDNS Lookup: Resolving Domain Name");
        expected.push_back("ERROR:\tUnable to Connect to Test Server #" + number);
    }
    EXPECT_EQ(dialog.LogLines(), expected);
    EXPECT_EQ(dialog.Attempts(), 3);
    EXPECT_FALSE(dialog.WasConnected());
}

TEST(NetRoutines, TheWaitNoticeNamesTheLongerOfTheTimeOutAndAMinute) {
    struct Case { int seconds; const char* notice; } cases[] = {
        {20, "INFO:\t<<This can take up to 60 seconds>>"},
        {90, "INFO:\t<<This can take up to 90 seconds>>"},
    };
    // Sixty seconds is the floor of the notice: a time-out of 20 still shows 60, while 90 shows
    // 90.
    for (const Case& c : cases) {
        TNetProgressOptions options;
        options.Servers = {"127.0.0.1"};
        const test::ClosedPort closed;
        options.Port = closed.Port();
        options.TimeOut = c.seconds;
        TNetProgressDialog dialog(options);
        WarningBoxAnswerer box;
        EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
        box.Result();
        ASSERT_GE(dialog.LogLines().size(), 2u);
        EXPECT_EQ(dialog.LogLines()[1], c.notice);
    }
}

TEST(NetRoutines, ConnectedThroughTheRoutines) {
    // The server needs no thread of its own: its window belongs to this thread, so the dialog's
    // modal loop delivers its events as well.
    TKDGNetServer server;
    server.SetAddress("127.0.0.1");
    server.SetPort("0");
    server.Open();
    int accepted = 0;
    // Setting the handler after Open misses nothing, because accepts arrive as window messages and
    // none are dispatched before ShowModal.
    server.OnAccept = [&](TSockCtrl&, TSocketBase*) { ++accepted; };
    TNetProgressOptions options;
    options.KindName = "Registration";
    options.Servers = {"127.0.0.1"};
    options.Port = server.Socket()->LocalPort();
    TNetProgressDialog dialog(options);
    EXPECT_EQ(dialog.ShowModal(), IDOK);
    EXPECT_TRUE(dialog.WasConnected());
    EXPECT_EQ(accepted, 1);
    // No disconnect line is expected, although the dialog closes its client before it ends: the
    // client's own close is not logged as a lost connection.
    EXPECT_EQ(dialog.LogLines(), (std::vector<std::string>{"INFO:\tConnecting to Registration Server #1...",
                                                           "INFO:\t<<This can take up to 60 seconds>>",
                                                           "INFO:\tConnected to Registration Server #1"}));
}

TEST(NetRoutines, ATimedOutServerEndsWithTheFailureMessage) {
    test::PlainListener listener(0);
    test::PlainSocket filler;
    ASSERT_TRUE(filler.Connect(listener.Port()));  // the queue is full: the next connect hangs
    TNetProgressOptions options;
    options.Servers = {"127.0.0.1"};
    options.Port = listener.Port();
    // One second keeps the wait short; the notice still says 60. With a dotted address the
    // time-out reaches HandleTimeOut, which ends the dialog with the failure message instead of
    // the one for refused servers.
    options.TimeOut = 1;
    // The bar marks a line break: the box shows a newline in its place.
    options.FailureMessage = "Quillex Ledger was unable to check your software|version at this time.";
    TNetProgressDialog dialog(options);
    WarningBoxAnswerer box;
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    EXPECT_EQ(box.Result(), "Quillex Ledger was unable to check your software\nversion at this time.");
    EXPECT_EQ(dialog.LogLines(), (std::vector<std::string>{"INFO:\tConnecting to Test Server #1...",
                                                           "INFO:\t<<This can take up to 60 seconds>>",
                                                           "ERROR:\tThe Network Connection Timed Out"}));
}

TEST(NetRoutines, AnEmptyServerListWaitsUntilCancelled) {
    // The default options have no servers, so the start finds nothing to try: it logs nothing and
    // leaves the attempt number at 0.
    TNetProgressOptions options;
    TNetProgressDialog dialog(options);
    // ShowModal blocks this thread until the form closes, so the cancel has to come from another
    // one. It looks for the form every 25 ms, 400 times at most, which is about 10 seconds.
    std::thread cancel([] {
        for (int i = 0; i < 400; ++i) {
            if (HWND form = test::FindDialogWithChild(test::kProgressMemoId)) {
                // The dialog posts its start as it first paints: once nothing is left to paint
                // the start is queued, and the cancel posted after it is handled after it.
                for (int j = 0; j < 400 && GetUpdateRect(form, nullptr, FALSE); ++j) Sleep(25);
                // Takes the same path as a click on the Cancel button, through the dialog's
                // Command.
                PostMessageA(form, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            Sleep(25);
        }
    });
    EXPECT_EQ(dialog.ShowModal(), IDCANCEL);
    // The thread must be joined before its object is destroyed, as destroying a joinable
    // std::thread ends the process.
    cancel.join();
    EXPECT_TRUE(dialog.LogLines().empty());
    EXPECT_EQ(dialog.Attempts(), 0);
}

// The separating blank line appears only when more than one line was logged before: with none or
// one there is no gap, with two there is. Counting wrapped rows instead would make the single long
// line look like several and add a gap.
TEST(NetRoutines, LogLinesAndTheBlankLineBetweenAttempts) {
    // A narrow, word-wrapping memo: what counts is the lines logged, not the rows shown.
    struct Case { int linesBefore; const char* expected; } cases[] = {
        {0, "INFO:\tConnecting to Test Server #1...\r\nINFO:\t<<This can take up to 60 seconds>>"},
        {1, "INFO:\tA first line that is long enough to wrap\r\nINFO:\tConnecting to Test Server #1...\r\n"
            "INFO:\t<<This can take up to 60 seconds>>"},
        {2, "INFO:\tA first line that is long enough to wrap\r\nERROR:\tA second line that is long enough to wrap\r\n"
            "\r\nINFO:\tConnecting to Test Server #1...\r\nINFO:\t<<This can take up to 60 seconds>>"},
    };
    for (const Case& c : cases) {
        // The window is 60 pixels wide and has no horizontal scrolling, so the long lines wrap. It
        // is never shown, and the text read back holds only the real line breaks.
        HWND memo = CreateWindowExA(0, "EDIT", "", ES_MULTILINE | WS_POPUP, 0, 0, 60, 200, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(memo, nullptr);
        // The conditions add up: a case with two lines before gets both this line and the next.
        if (c.linesBefore >= 1) LogLine(memo, lkInfo, "A first line that is long enough to wrap");
        if (c.linesBefore >= 2) LogLine(memo, lkError, "A second line that is long enough to wrap");
        TKDGNetClient client;
        std::vector<std::string> servers{"127.0.0.1"};
        int attempt = 0;
        MemoReport report(memo);
        const test::ClosedPort closed;
        // No messages are pumped after this call, so the refusal is never handled and the memo
        // holds just the lines written up front. The routine raises the attempt number and takes
        // the chosen server out of the caller's list, leaving it empty here.
        ConnectNextServer(report, client, "Test", attempt, 20, closed.Port(), servers);
        char text[512] = {0};
        GetWindowTextA(memo, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.linesBefore;
        EXPECT_EQ(attempt, 1);
        EXPECT_TRUE(servers.empty());
        EXPECT_EQ(client.Address(), "127.0.0.1");
        EXPECT_EQ(client.TimeOut(), 20);
        DestroyWindow(memo);
    }
}

}  // namespace
}  // namespace kdw

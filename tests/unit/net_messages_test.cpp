// The socket message table and the template rule of RaiseSockError.
#include <gtest/gtest.h>

#include <string>

#include "common/kdw_error.h"
#include "net/sock_error.h"
#include "net/sock_messages.h"

namespace kdw {
namespace {

// Turns the raised error into its message so that the table tests can compare strings. An
// exception that is no ESockError is not caught here and fails the calling test.
std::string Raised(int error, int templateNumber) {
    try {
        RaiseSockError(error, templateNumber);
    } catch (const ESockError& e) {
        return e.what();
    }
    // A normal return gives a marker that equals none of the expected messages, so a call that
    // raises nothing cannot pass.
    return "<no ESockError>";
}

// Number 0 gives an empty text, and a number without an entry, negative ones included, gives
// "Unknown Error" and the number. 10072 lies between numbers that have texts and still counts as
// unknown, so being inside the range is not enough.
TEST(NetMessages, ErrorTexts) {
    struct Case { int error; const char* text; } cases[] = {
        {10004, "Interrupted system call"},
        {10035, "Operation would block"},
        {10037, "Operation, already in progress"},
        {10048, "Address already in use"},
        {10049, "Can't assign requested address"},
        {10056, "Socket is already connected"},
        {10059, "Too many references, can't splice"},
        {10060, "Connection timed out"},
        {10061, "Connection refused"},
        {10065, "No Route to Host"},
        {10093, "Successful WSASTARTUP not yet performed"},
        {10101, "Socket Disconnected"},
        {11001, "Host not found"},
        {11003, "Non-Recoverable errors: FORMERR, REFUSED, NOTIMP"},
        {11004, "Valid name, no data record of requested type"},
        {0, ""},
        {12345, "Unknown Error 12345"},
        {10072, "Unknown Error 10072"},
        {-1, "Unknown Error -1"},
    };
    for (const Case& c : cases) EXPECT_EQ(SockErrorText(c.error), c.text) << c.error;
}

// In a template %d stands for the error number and %s for its text. An empty result means the
// number has no template, which is what makes RaiseSockError fall back to the error text. The
// entries from 11617 to 11622 are complete messages without placeholders.
TEST(NetMessages, TemplatesAndFixedMessages) {
    struct Case { int number; const char* text; } cases[] = {
        {11601, "Error %d (%s) finding address for host"},
        {11603, "Error %d (%s) calling WSAAsyncGetHostByName"},
        {11607, ""},
        {11608, "Error %d (%s) connecting"},
        {11611, ""},
        {11613, ""},
        {11614, "Error %d (%s) recieving"},
        {11617, "No address specified"},
        {11618, "Socket not open"},
        {11620, "Socket Already opened"},
        {11622, "Winsock DLL Already Loaded, Cannot change name"},
        {0, ""},
        {11600, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SockMessageText(c.number), c.text) << c.number;
}

// RaiseSockError joins the two tables: 10061 with the connect template has its number and
// "Connection refused" filled in. With the bind template, which is empty, 10048 yields just
// "Address already in use", without the number.
TEST(NetMessages, RaisedMessages) {
    struct Case { int error, templateNumber; const char* message; } cases[] = {
        {10061, kSockConnectTemplate, "Error 10061 (Connection refused) connecting"},
        {11001, kSockFindHostTemplate, "Error 11001 (Host not found) finding address for host"},
        {10060, kSockFindHostTemplate, "Error 10060 (Connection timed out) finding address for host"},
        {10091, kSockStartupTemplate, "Error 10091 (Network SubSystem is unavailable) starting up WinSock"},
        {10054, kSockReceiveTemplate, "Error 10054 (Connection reset by peer) recieving"},
        // Templates without text: the error text alone.
        {10048, kSockBindTemplate, "Address already in use"},
        {10038, kSockGetNameTemplate, "Socket operation on non-socket"},
        {10022, kSockListenTemplate, "Invalid argument"},
        {10056, 0, "Socket is already connected"},
        {10093, 0, "Successful WSASTARTUP not yet performed"},
        // Unknown numbers carry their number in the text as well.
        {12345, kSockConnectTemplate, "Error 12345 (Unknown Error 12345) connecting"},
        {12345, kSockBindTemplate, "Unknown Error 12345"},
        // A fixed message has no placeholders and stays as it is.
        {10061, kSockNoAddressMessage, "No address specified"},
    };
    for (const Case& c : cases) EXPECT_EQ(Raised(c.error, c.templateNumber), c.message) << c.templateNumber;
}

// The calls always pass the text before the number, yet "Error %d (%s)" prints the number first.
// Each placeholder takes its value by its letter, in either case, and not by its position.
TEST(NetMessages, PlaceholderOrderDecidesArgumentOrder) {
    EXPECT_EQ(FormatAnyCase("Error %d (%s)", "text", 7), "Error 7 (text)");
    EXPECT_EQ(FormatAnyCase("%s then %d", "text", 7), "text then 7");
    EXPECT_EQ(FormatAnyCase("Error %D (%S)", "text", 7), "Error 7 (text)");
    // A value without a placeholder is dropped and raises no error; with no placeholder at all the
    // template comes back unchanged.
    EXPECT_EQ(FormatAnyCase("only %s", "text", 7), "only text");
    EXPECT_EQ(FormatAnyCase("none at all", "text", 7), "none at all");
    // The quotation marks belong to the template, and a number of 0 is printed like other numbers.
    EXPECT_EQ(FormatAnyCase(kUnableToLoadLibraryMessage, "WSOCK32.DLL", 0),
              "Unable to load library \"WSOCK32.DLL\", Error: 0");
}

// RaiseSockMessage takes only a message number, as these messages have no error number or text to
// fill in.
TEST(NetMessages, FixedMessagesRaiseSockErrors) {
    struct Case { int number; const char* message; } cases[] = {
        {kSockNoAddressMessage, "No address specified"},
        {kSockNotOpenMessage, "Socket not open"},
        {kSockAlreadyOpenedMessage, "Socket Already opened"},
        {kSockDllLoadedMessage, "Winsock DLL Already Loaded, Cannot change name"},
    };
    for (const Case& c : cases) {
        try {
            RaiseSockMessage(c.number);
            // Without this line a call that returns normally would pass unnoticed. The failure is
            // not fatal, so the remaining messages are still tried.
            ADD_FAILURE() << "nothing raised for " << c.number;
        } catch (const ESockError& e) {
            // Both sides are C strings, so the contents have to be compared; EXPECT_EQ would
            // compare the pointers.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // The socket class is one of the library's errors: the export frame catches it as such.
    EXPECT_THROW(RaiseSockMessage(kSockNotOpenMessage), EKDWError);
}

}  // namespace
}  // namespace kdw

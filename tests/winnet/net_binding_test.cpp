// TWinsockAPI: loading from the system directory, binding by name, the library name rules,
// start-up and shut-down, and the portable address test against the library's inet_addr.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "net/net_address.h"
#include "net/sock_error.h"
#include "win/net/winsock_api.h"

namespace kdw {
namespace {

// Checks how the Winsock wrapper finds and binds its library, which names it takes, and how
// starting and stopping change its state. Most tests use a TWinsockAPI of their own, where the
// first socket call loads the library and from then on the name is fixed. The start-up test works
// on the shared instance behind StartWinsock and StopWinsock, so it stops that instance first and
// leaves none behind. The last test holds the portable address parser against the library's
// inet_addr, text by text.
std::string SystemDirectory() {
    char dir[MAX_PATH];
    GetSystemDirectoryA(dir, MAX_PATH);
    return dir;
}

// Runs fn and returns the message of what it raised, with wasSockError telling a socket error from
// a general one. The flag is cleared first, so the caller's earlier value does not matter. An
// exception of another type passes through to the test.
template <class Fn>
std::string ErrorText(Fn&& fn, bool& wasSockError) {
    wasSockError = false;
    try {
        fn();
    } catch (const ESockError& e) {
        wasSockError = true;
        return e.what();
    } catch (const EKDWError& e) {
        return e.what();
    }
    return "<nothing raised>";
}

TEST(NetBinding, LoadsOnFirstUseFromTheSystemDirectory) {
    TWinsockAPI api;
    EXPECT_FALSE(api.Loaded());
    EXPECT_EQ(api.DLLName(), "");
    // On this little-endian platform the two bytes change places: 0x1234 becomes 0x3412.
    EXPECT_EQ(api.htons(0x1234), 0x3412);  // the first call loads and binds
    ASSERT_TRUE(api.Loaded());
    EXPECT_EQ(api.DLLName(), "WSOCK32.DLL");
    char path[MAX_PATH] = {0};
    ASSERT_NE(GetModuleFileNameA(api.LibraryHandle(), path, MAX_PATH), 0u);
    EXPECT_EQ(UpperCase(path), UpperCase(SystemDirectory() + "\\WSOCK32.DLL"));
    EXPECT_FALSE(api.Started()) << "loading is not starting";
}

TEST(NetBinding, LibraryNameRules) {
    TWinsockAPI api;
    api.SetDLLName("WS2_32");
    EXPECT_EQ(api.DLLName(), "WS2_32.DLL");
    api.SetDLLName("ws2_32.dll");
    EXPECT_EQ(api.DLLName(), "WS2_32.DLL") << "the same name in other letters changes nothing";
    api.SetDLLName("");
    EXPECT_EQ(api.DLLName(), "");
    api.SetDLLName("wsock32.dll");
    api.SetDLLName("WSOCK32.DLL");
    // The second name differs only in letter case, so the first spelling stays.
    EXPECT_EQ(api.DLLName(), "wsock32.dll");
    EXPECT_EQ(api.ntohs(0x0100), 0x0001);
    // Once loaded, both a different name and the very name in use are refused.
    for (const char* name : {"WS2_32", "wsock32.dll"}) {
        bool sockError = false;
        EXPECT_EQ(ErrorText([&] { api.SetDLLName(name); }, sockError), "Winsock DLL Already Loaded, Cannot change name");
        EXPECT_TRUE(sockError) << name;
    }
}

TEST(NetBinding, AnotherSocketLibraryByName) {
    TWinsockAPI api;
    api.SetDLLName("WS2_32");
    EXPECT_EQ(api.htons(1), 0x0100);
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(api.LibraryHandle(), path, MAX_PATH);
    EXPECT_EQ(UpperCase(path), UpperCase(SystemDirectory() + "\\WS2_32.DLL"));
}

TEST(NetBinding, LoadAndLookupFailuresAreGeneralErrors) {
    struct Case { const char* dll; const char* message; } cases[] = {
        // The loader's own error number: the module was not found.
        {"NOSUCHSOCK", "Unable to load library \"NOSUCHSOCK.DLL\", Error: 126"},
        {"KERNEL32", "Unable to locate function in DLL"},
    };
    for (const Case& c : cases) {
        TWinsockAPI api;
        api.SetDLLName(c.dll);
        // Starts as true so that the false expected below must come from ErrorText.
        bool sockError = true;
        EXPECT_EQ(ErrorText([&] { api.WSAGetLastError(); }, sockError), c.message);
        EXPECT_FALSE(sockError) << "a load failure is no socket error: " << c.dll;
    }
}

TEST(NetBinding, APlantedNameWithADirectoryStillLoadsFromTheSystemDirectory) {
    // Whatever directory the name carries, only the system directory is searched.
    TWinsockAPI api;
    api.SetDLLName(".\\WSOCK32.DLL");
    api.htons(1);
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(api.LibraryHandle(), path, MAX_PATH);
    EXPECT_EQ(UpperCase(path), UpperCase(SystemDirectory() + "\\WSOCK32.DLL"));
}

TEST(NetBinding, StartUpRecordsStartedAndShutDownForgetsTheInstance) {
    // Drops an instance that an earlier test in the same process may have left.
    StopWinsock();
    EXPECT_FALSE(WinsockInstanceExists());
    // The question itself creates the instance: none existed a line above, and one does a line
    // below, still without a loaded library.
    EXPECT_FALSE(WinsockStarted()) << "a fresh instance is not started";
    EXPECT_TRUE(WinsockInstanceExists());
    EXPECT_FALSE(WinsockLoaded());
    StartWinsock();
    EXPECT_TRUE(WinsockStarted());
    EXPECT_TRUE(WinsockLoaded());
    StartWinsock();  // started already: nothing happens
    EXPECT_TRUE(WinsockStarted());
    StopWinsock();
    EXPECT_FALSE(WinsockInstanceExists());
    EXPECT_FALSE(WinsockLoaded());
    EXPECT_FALSE(WinsockStarted());
    // Stopping with no instance must do no harm.
    StopWinsock();
}

TEST(NetBinding, WSAStartupRecordsTheAnswer) {
    TWinsockAPI api;
    WSADATA data;
    EXPECT_EQ(api.WSAStartup(0x0101, &data), 0);
    EXPECT_TRUE(api.Started());
    EXPECT_EQ(api.WSACleanup(), 0);
    // Version 0.0 is refused: Started follows the answer.
    const int refused = api.WSAStartup(0x0000, &data);
    EXPECT_NE(refused, 0);
    EXPECT_FALSE(api.Started());
}

TEST(NetBinding, DottedAddressAgreesWithTheLibrary) {
    TWinsockAPI api;
    const char* texts[] = {"127.0.0.1", "10.1.2.3", "127.1", "127.0.1", "2130706433", "0x7f.1", "0177.0.0.1",
                           "0.0.0.0", "255.255.255.255", "256.1.1.1", "1.2.3.4.5", "localhost", "1..2.3",
                           "1.2.3.", "08.1.1.1", "1.2.3.4x", "1.2.3.4 5"};
    for (const char* text : texts) {
        const unsigned long library = api.inet_addr(text);
        EXPECT_EQ(IsDottedAddress(text), library != INADDR_NONE) << text;
        if (library != INADDR_NONE) {
            const auto parsed = ParseDottedAddress(text);
            ASSERT_TRUE(parsed.has_value()) << text;
            const uint32_t networkOrder = ((*parsed & 0xFF) << 24) | ((*parsed & 0xFF00) << 8) |
                                          ((*parsed >> 8) & 0xFF00) | (*parsed >> 24);
            EXPECT_EQ(networkOrder, static_cast<uint32_t>(library)) << text;
        }
    }
}

}  // namespace
}  // namespace kdw

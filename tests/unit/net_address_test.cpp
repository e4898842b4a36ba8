// Dotted addresses, numeric ports and the socket library's file name rule.
#include <gtest/gtest.h>

#include <string>

#include "net/net_address.h"
#include "net/winsock_name.h"

namespace kdw {
namespace {

TEST(NetAddress, DottedAddressForms) {
    struct Case { const char* text; bool dotted; uint32_t value; } cases[] = {
        {"127.0.0.1", true, 0x7F000001},
        {"192.168.1.20", true, 0xC0A80114},
        {"0.0.0.0", true, 0},
        {"127.1", true, 0x7F000001},          // the last part fills the rest
        {"127.0.1", true, 0x7F000001},
        {"2130706433", true, 0x7F000001},     // one part: the whole address
        {"0x7f.1", true, 0x7F000001},         // hexadecimal part
        {"0177.0.0.1", true, 0x7F000001},     // octal part
        {"10.0.0.1 trailing", true, 0x0A000001},  // the address ends at a blank
        {"255.255.255.255", false, 0xFFFFFFFF},  // all ones means "no address"
        {"localhost", false, 0},
        {"mail.example.com", false, 0},
        {"", false, 0},
        {"1.2.3.4.5", false, 0},
        {"256.1.1.1", false, 0},
        {"1.2.3.256", false, 0},
        {"1.2.65536", false, 0},
        {"1..2.3", false, 0},
        {"1.2.3.", false, 0},
        {"08.1.1.1", false, 0},               // 8 is no octal digit
        {"0x", false, 0},
        {"4294967296", false, 0},
        {" 1.2.3.4", false, 0},
        {"1.2.3.4x", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDottedAddress(c.text), c.dotted) << c.text;
        if (c.dotted) {
            auto value = ParseDottedAddress(c.text);
            ASSERT_TRUE(value.has_value()) << c.text;
            EXPECT_EQ(*value, c.value) << c.text;
        }
    }
}

TEST(NetAddress, OnlyTheFirst101CharactersCount) {
    // An address followed by a blank and anything is an address; past 101 characters nothing
    // more is read.
    EXPECT_TRUE(IsDottedAddress("1.2.3.4 " + std::string(200, 'x')));
    EXPECT_TRUE(IsDottedAddress("1.2.3.4" + std::string(94, ' ') + "garbage"));
    EXPECT_FALSE(IsDottedAddress("1.2.3.4" + std::string(94, 'x')));
}

TEST(NetAddress, NumericPorts) {
    struct Case { const char* text; bool numeric; uint16_t value; } cases[] = {
        {"4444", true, 4444},
        {"0", true, 0},
        {"25", true, 25},
        {" 21 ", true, 21},
        {"65535", true, 65535},
        {"smtp", false, 0},
        {"ftp-data", false, 0},
        {"-1", false, 0},  // the conversion's failure value
        {"", false, 0},
        {"12ab", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumericPort(c.text), c.numeric) << c.text;
        if (c.numeric) {
            EXPECT_EQ(NumericPortValue(c.text), c.value) << c.text;
        }
    }
}

TEST(NetAddress, LibraryNameRule) {
    struct Case { const char* set; const char* stored; } cases[] = {
        {"WS2_32", "WS2_32.DLL"},
        {"wsock32", "wsock32.DLL"},
        {"WSOCK32.DLL", "WSOCK32.DLL"},
        {"mysock.dll", "mysock.dll"},
        {"", ""},
        {"C:\\dir.x\\sock", "C:\\dir.x\\sock.DLL"},  // a dot in a directory is no extension
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeWinsockDllName(c.set), c.stored) << c.set;
    EXPECT_TRUE(SameDllName("wsock32.dll", "WSOCK32.DLL"));
    EXPECT_FALSE(SameDllName("wsock32", "WSOCK32.DLL"));
}

}  // namespace
}  // namespace kdw

// Download addresses, their credentials, the local file-name check, the gauge's progress text
// and the closing messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ftp/ftp_progress.h"
#include "ftp/ftp_url.h"

namespace kdw {
namespace {

// The address is cut at its first slash, which stays at the front of the path, and the file name
// is whatever follows the last slash. So "host/" still splits, with an empty file name, while an
// address without a slash gives no result at all.
TEST(FtpUrl, HostThenPathFromTheFirstSlash) {
    const std::optional<FtpUrl> u = SplitFtpUrl("ftp.example.com/pub/v2/setup.zip");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->HostName, "ftp.example.com");
    EXPECT_EQ(u->RemotePath, "/pub/v2/setup.zip");
    EXPECT_EQ(u->FileName, "setup.zip");
    EXPECT_EQ(SplitFtpUrl("host/")->FileName, "");
    EXPECT_FALSE(SplitFtpUrl("ftp.example.com"));
    // A port after the host, as in any URL; without one the caller's port counts.
    EXPECT_FALSE(u->Port);
    const std::optional<FtpUrl> withPort = SplitFtpUrl("127.0.0.1:2121/demo.zip");
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->HostName, "127.0.0.1");
    EXPECT_EQ(withPort->Port, 2121);
    // A colon after the host must be followed by digits alone, with a value from 1 to 65535. The
    // rows try an empty port, zero, one above the limit, a trailing letter and a six-digit number.
    // Each refuses the whole address rather than falling back to the caller's port.
    for (const char* bad : {"host:/f.zip", "host:0/f.zip", "host:65536/f.zip", "host:21x/f.zip", "host:123456/f"})
        EXPECT_FALSE(SplitFtpUrl(bad)) << bad;
    EXPECT_EQ(InvalidFtpUrlText("ftp.example.com"), "\"FTP.EXAMPLE.COM\" is an invalid FTP URL!");
}

// Everything before the first at sign is the logon, and its first colon parts user from password.
// In "buyer:pa:ss@w@host/f.zip" the password keeps its second colon, and the rest of the address
// keeps its second at sign. A logon without a colon is taken as a password with an empty user
// name.
TEST(FtpUrl, CredentialsOfAVersionReply) {
    const struct {
        const char* url;
        FtpLogon logon;
    } cases[] = {
        {"ftp.example.com/pub/setup.zip", {"ftp.example.com/pub/setup.zip", "anonymous", "service@vendor.example"}},
        {"buyer:s3cret@ftp.example.com/pub/setup.zip", {"ftp.example.com/pub/setup.zip", "buyer", "s3cret"}},
        {"buyer:pa:ss@w@host/f.zip", {"w@host/f.zip", "buyer", "pa:ss"}},  // first at sign, first colon
        {"token@host/f.zip", {"host/f.zip", "", "token"}},
        {":@host/f.zip", {"host/f.zip", "", ""}},
    };
    for (const auto& c : cases) {
        // The second argument becomes the password only when the address has no at sign, together
        // with the user "anonymous". An empty logon, as in ":@host/f.zip", stays empty.
        const FtpLogon l = SplitUrlCredentials(c.url, "service@vendor.example");
        EXPECT_EQ(l.Url, c.logon.Url) << c.url;
        EXPECT_EQ(l.UserName, c.logon.UserName) << c.url;
        EXPECT_EQ(l.Password, c.logon.Password) << c.url;
    }
}

// The cases of the name check itself are in file_names_test.cpp; here the download's message,
// which must show a name with a NUL whole.
TEST(FtpUrl, LocalFileNameThatCannotBeUsedIsRefusedWithItsName) {
    using namespace std::string_literals;
    // An empty result means the name can be used; otherwise the result holds the message to show.
    EXPECT_FALSE(LocalFileNameProblem("setup.zip", "HOST.EXE"));
    EXPECT_FALSE(LocalFileNameProblem("setup.exe", "HOST.EXE"));
    EXPECT_EQ(*LocalFileNameProblem("CON", "HOST.EXE"),
              "The file name \"CON\" of the download address cannot be used:|it could leave the program's directory, "
              "name a device|or hold characters that no file name may hold.");
    // The s suffix keeps the NUL and the text after it. A plain literal would end at the NUL and
    // become "setup.exe", which is accepted above.
    const std::optional<std::string> nul = LocalFileNameProblem("setup.exe\0.zip"s, "HOST.EXE");
    ASSERT_TRUE(nul);
    EXPECT_TRUE(nul->starts_with("The file name \"setup.exe?.zip\" of the download address")) << *nul;
    for (const std::string& name : {"..\\evil.exe"s, "COM\xB9.zip"s, "CONOUT$"s, "a\nb"s})
        EXPECT_TRUE(LocalFileNameProblem(name, "HOST.EXE")) << name;
    // A usable name that Windows could load beside the program has its own message.
    EXPECT_EQ(*LocalFileNameProblem("Version.dll", "host.exe"),
              "The file \"Version.dll\" of the download address is refused:|Windows could load a file of that name "
              "beside this program|as part of it. Nothing was downloaded or changed.");
    // The program's own name is refused whatever its case, and the same name passes when the
    // running program is called something else.
    EXPECT_TRUE(LocalFileNameProblem("HOST.exe", "host.exe"));
    EXPECT_FALSE(LocalFileNameProblem("HOST.exe", "other.exe"));
}

TEST(FtpProgress, GaugeTextWithAndWithoutAKnownSize) {
    const struct {
        // An expected size of 0 means that the size is unknown. The rate divides the bytes by
        // whole elapsed seconds, at least one, and drops the fraction: 2999 ms count as 2 s, so
        // 1,234,567 bytes give 617,283.
        uint64_t received, expected, elapsedMs;
        const char* text;
        bool moves;
    } cases[] = {
        {0, 0, 0, "0 bytes at 0 bps", false},
        {1500, 0, 300, "1,500 bytes at 1,500 bps", false},  // the first second counts as one
        {1234567, 2469134, 2999, "%d%% (1,234,567 of 2,469,134 bytes at 617,283 bps)", true},
        {999, 1000, 10000, "%d%% (999 of 1,000 bytes at 99 bps)", true},
    };
    for (const auto& c : cases) {
        const FtpProgress p = ProgressOf(c.received, c.expected, c.elapsedMs);
        // The text is compared as a format: "%d%%" is still unfilled here, and GaugeCaption puts
        // the percentage in later.
        EXPECT_EQ(p.TextFormat, c.text);
        EXPECT_EQ(p.MovesGauge, c.moves);
        // Position is checked only for a known size, since otherwise the gauge doesn't move.
        if (c.moves) {
            EXPECT_EQ(p.Position, c.received);
        }
    }
}

TEST(FtpProgress, ClosingMessages) {
    const struct {
        const char* path;
        bool software;
        // A non-empty message replaces the whole text, but only when software is true; the
        // demo.txt row shows it ignored otherwise.
        const char* postMessage;
        // This changes the text only for software ending in .exe or .bat, in any case. The
        // unverified v2.LZH still gets the instructions for extracting it.
        bool verified;
        std::string shown;
    } cases[] = {
        {"C:\\App\\setup.zip", true, "", true, "To install the software, exit this program then extract C:\\APP\\SETUP.ZIP "
                                               "into its own directory then follow the instructions in the enclosed "
                                               "README.TXT file."},
        {"C:\\App\\v2.LZH", true, "", false, "To install the software, exit this program then extract C:\\APP\\V2.LZH into "
                                             "its own directory then follow the instructions in the enclosed README.TXT file."},
        {"C:\\App\\setup.exe", true, "", true, "To install the software, exit this program then execute C:\\APP\\SETUP.EXE."},
        {"C:\\App\\go.bat", true, "", true, "To install the software, exit this program then execute C:\\APP\\GO.BAT."},
        // Nothing vouches for a program that no signature was checked for.
        {"C:\\App\\setup.exe", true, "", false,
         "C:\\APP\\SETUP.EXE was downloaded, but it was not verified.|Before you run it, ask Ferngate Ltd whether this file "
         "is genuine."},
        {"C:\\App\\go.Bat", true, "", false,
         "C:\\APP\\GO.BAT was downloaded, but it was not verified.|Before you run it, ask Ferngate Ltd whether this file is "
         "genuine."},
        {"C:\\App\\setup.zip", false, "", true, "C:\\APP\\SETUP.ZIP was successfully downloaded."},
        {"C:\\App\\setup.exe", false, "", false, "C:\\APP\\SETUP.EXE was successfully downloaded."},
        {"C:\\App.v2\\readme", true, "", true, "C:\\APP.V2\\README was successfully downloaded."},
        {"C:\\App\\setup.zip", true, "Run SETUP.EXE from the new folder.", true, "Run SETUP.EXE from the new folder."},
        {"C:\\App\\demo.txt", false, "Run SETUP.EXE", true, "C:\\APP\\DEMO.TXT was successfully downloaded."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClosingMessage(c.path, c.software, c.postMessage, c.verified, "Ferngate Ltd"), c.shown) << c.path;
    // With an empty vendor name the warning says "the vendor", so the sentence stays whole.
    EXPECT_EQ(ClosingMessage("C:\\App\\setup.exe", true, "", false, ""),
              "C:\\APP\\SETUP.EXE was downloaded, but it was not verified.|Before you run it, ask the vendor whether this "
              "file is genuine.");
}

}  // namespace
}  // namespace kdw

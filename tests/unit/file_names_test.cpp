// The one check of file names from outside: what Windows would take for a device, a path or a
// shorter name than the one given.
#include <gtest/gtest.h>

#include <string>

#include "files/file_names.h"

namespace kdw {
namespace {

TEST(FileNames, UsableNamesAndEveryWayANameCanMislead) {
    using namespace std::string_literals;
    const struct {
        std::string name;
        bool usable;
        bool device;
    } cases[] = {
        {"setup.zip", true, false},
        {"SETUP2.EXE", true, false},
        {"console.txt", true, false},
        {"com10.txt", true, false},
        {"lpt.zip", true, false},
        {"nul1", true, false},
        {"COM0", true, false},
        {"conin.txt", true, false},
        {"a..b.zip", true, false},  // dots inside a name lead nowhere
        {" lead.zip", true, false},
        {"Caf\xE9.zip", true, false},  // 8-bit letters are letters
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"setup.exe.", false, false},  // Windows would drop the dot: another file than the one named
        {"setup.exe ", false, false},
        {"..\\evil.exe", false, false},
        {"a\\b.zip", false, false},
        {"a/b.zip", false, false},
        {"c:setup.exe", false, false},
        {"setup.exe:stream", false, false},
        {"set*.zip", false, false},
        {"what?.zip", false, false},
        {"a<b>.zip", false, false},
        {"\"q\".zip", false, false},
        {"a|b.zip", false, false},
        // A NUL ends the name where the system reads it: "setup.exe\0.zip.part" is "setup.exe".
        {"setup.exe\0.zip"s, false, false},
        {"line\r\nbreak.zip", false, false},
        {"tab\t.zip", false, false},
        {"bell\x07.zip", false, false},
        {"del\x7F.zip", false, false},
        {"CON", false, true},
        {"con.zip", false, true},
        {"Nul.txt", false, true},
        {"aux", false, true},
        {"PRN.tar.gz", false, true},
        {"com1", false, true},
        {"COM9.exe", false, true},
        {"lpt1.txt", false, true},
        {"LPT9", false, true},
        {"CON .txt", false, true},
        {"CONIN$", false, true},
        {"conout$.txt", false, true},
        {"COM\xB9", false, true},  // the superscript digits of the ANSI code page: 1, 2, 3
        {"com\xB2.zip", false, true},
        {"LPT\xB3", false, true},
        {"lpt\xB3.exe", false, true},
        {"COM\xBC", true, false},  // a quarter is no digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsUsableFileName(c.name), c.usable) << ShownFileName(c.name);
        EXPECT_EQ(NamesDevice(c.name), c.device) << ShownFileName(c.name);
    }
}

// What Windows may load from the host program's folder as part of the program, whatever the
// key setting: a download never takes such a name.
TEST(FileNames, NamesWindowsLoadsBesideTheProgram) {
    const struct {
        const char* name;
        bool loaded;
    } cases[] = {
        {"version.dll", true},
        {"VERSION.DLL", true},
        {"Setup.Dll", true},
        {"x.dll.", true},  // Windows drops trailing dots and blanks
        {"x.dll .", true},
        {"x.DLL  ", true},
        {"ctl.ocx", true},
        {"panel.cpl", true},
        {"old.drv", true},
        {"drv.sys", true},
        {"filter.ax", true},
        {"saver.SCR", true},
        {"host.exe.local", true},
        {"OTHER.EXE.LOCAL", true},
        {"host.exe.manifest", true},
        {"any.Manifest", true},
        {"host.exe.config", true},
        {"app.CONFIG", true},
        {"HOST.EXE", true},  // the program itself
        {"host.exe", true},
        {"Host.Exe. ", true},
        {"setup.zip", false},
        {"setup.exe", false},
        {"go.bat", false},
        {"readme.txt", false},
        {"dll", false},
        {"x.dllx", false},
        {"x.dll.zip", false},
        {"x.local", false},
        {"ax", false},
        {"host.exe.zip", false},
        {"host.ex", false},
        {"", false},
        {". .", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadsAsCodeBesideProgram(c.name, "HOST.EXE"), c.loaded) << c.name;
    // Without a known program name only the kinds of file count.
    EXPECT_FALSE(LoadsAsCodeBesideProgram("host.exe", ""));
    EXPECT_TRUE(LoadsAsCodeBesideProgram("x.dll", ""));
}

TEST(FileNames, ShownNameHasNoControlCharacters) {
    using namespace std::string_literals;
    EXPECT_EQ(ShownFileName("setup.exe\0.zip"s), "setup.exe?.zip");
    EXPECT_EQ(ShownFileName("a\r\nb\x7F"), "a??b?");
    EXPECT_EQ(ShownFileName("Caf\xE9.zip"), "Caf\xE9.zip");
}

}  // namespace
}  // namespace kdw

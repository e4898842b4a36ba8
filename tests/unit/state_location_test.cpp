// Where the state file goes: outside names made safe for a path, and the candidate locations.
#include <gtest/gtest.h>

#include "state/state_location.h"

namespace kdw {
namespace {

// The rows fix the order of the steps. Dots and spaces are trimmed from both ends, then each
// character unfit for a path becomes one underscore, so "..\\..\\Windows" loses its first two dots
// and ends as "_.._Windows". Text with nothing left takes the fallback. The end is trimmed again
// after the cut to 64 characters: 63 letters and ". tail" are cut just behind the dot, which then
// goes too.
TEST(StateLocation, NamesAreMadeSafeForAPath) {
    struct Case {
        std::string text, safe;
    } cases[] = {
        {"Quillex Ledger", "Quillex Ledger"},
        {"Quillex-Ledger_2.5", "Quillex-Ledger_2.5"},
        {"..", "Product"},
        {"...", "Product"},
        {"", "Product"},
        {"   ", "Product"},
        {"..\\..\\Windows", "_.._Windows"},
        {"../etc/passwd", "_etc_passwd"},
        {"C:\\Temp", "C__Temp"},
        {"\\\\server\\share", "__server_share"},
        {"a/b", "a_b"},
        {"What? *Now* <x>|\"y\"", "What_ _Now_ _x___y_"},
        {"Tab\there", "Tab_here"},
        {std::string("Caf\xE9", 4), "Caf_"},
        {" Leading and trailing. ", "Leading and trailing"},
        {".hidden", "hidden"},
        {"CON", "_CON"},
        {"con.txt", "_con.txt"},
        {"Lpt1", "_Lpt1"},
        {"COM9 ", "_COM9"},
        {"COM0", "COM0"},
        {"CONSOLE", "CONSOLE"},
        {std::string(70, 'x'), std::string(64, 'x')},
        {std::string(63, 'x') + ". tail", std::string(63, 'x')},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeFileNamePart(c.text, "Product"), c.safe) << c.text;
}

// The file takes the program's name without its last extension, so host.program.exe gives
// host.program.kds. An empty application data folder drops the first candidate instead of yielding
// a relative path, and both name parts pass through the same clean-up: the product "..\\.."
// shrinks to one backslash and becomes "_".
TEST(StateLocation, CandidatesPreferTheProductFolderThenTheProgramFolder) {
    struct Case {
        std::string appData, product, exe;
        std::vector<std::string> candidates;
    } cases[] = {
        {"C:\\Users\\ann\\AppData\\Roaming", "Quillex Ledger", "C:\\Programs\\Quillex\\Ledger.exe",
         {"C:\\Users\\ann\\AppData\\Roaming\\Quillex Ledger\\Ledger.kds", "C:\\Programs\\Quillex\\Ledger.kds"}},
        {"C:\\Roaming\\", "Q", "C:\\P\\host.program.exe", {"C:\\Roaming\\Q\\host.program.kds", "C:\\P\\host.program.kds"}},
        {"", "Quillex", "C:\\P\\Ledger.exe", {"C:\\P\\Ledger.kds"}},
        {"C:\\R", "..\\..", "C:\\P\\Ledger", {"C:\\R\\_\\Ledger.kds", "C:\\P\\Ledger.kds"}},
        {"C:\\R", "", "C:\\P\\.exe", {"C:\\R\\Product\\Host.kds", "C:\\P\\Host.kds"}},
        {"C:\\R", "Q", "C:\\P\\CON.exe", {"C:\\R\\Q\\_CON.kds", "C:\\P\\_CON.kds"}},
    };
    for (const Case& c : cases) EXPECT_EQ(StateFileCandidates(c.appData, c.product, c.exe), c.candidates) << c.product;
}

}  // namespace
}  // namespace kdw

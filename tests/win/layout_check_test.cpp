// Every window of the library laid out at the display scale of the Wine prefix the test runs in
// (96, 120, 144 or 192 DPI): no control leaves its window, no two overlap, every text fits its
// control; and a dialog moved to a monitor of another scale lays itself out anew.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "win/forms/about_form.h"
#include "win/forms/main_form.h"
#include "win/forms/order_pages.h"
#include "win/forms/pricing_form.h"
#include "win/forms/quan_select_form.h"
#include "wizard_fixture.h"

namespace kdw {
namespace {

using namespace test;

// The example vendor's survey, which has the long answers, and a first question as long as a
// vendor may write one.
std::string VendorSurvey() {
    const std::vector<std::vector<std::string>> groups = {
        {"Where did you first hear about Ledgerly, and what made you try it rather than the program you used before?",
         "Magazine review", "Friend or colleague", "Web search", "Download site or shareware CD", "Computer store"},
        {"How many people use this computer?", "Only me", "Two", "Three to five", "More than five"},
        {"What is your age group?", "Under 18", "18 to 24", "25 to 34", "35 to 49", "50 to 64", "65 or older"},
        {"How do you keep track of your money today?", "Paper and pencil", "A spreadsheet", "Another finance program",
         "My accountant does it", "I don't, yet"},
        {"How often do you expect to use Ledgerly?", "Every day", "Every week", "Every month", "Only at tax time"},
        {"Which best describes your household?", "Single", "Couple", "Family with children", "Home business"},
        {"How does this computer connect to the Internet?", "Dial-up modem", "ISDN", "Cable or DSL", "Office network"},
        {"May we tell you about new versions?", "Yes, by e-mail", "Yes, by mail", "No, thank you"},
        {"Which kinds of programs do you use regularly? (Check all that apply.)", "Word processing", "Spreadsheets",
         "Databases", "Personal finance", "Tax preparation", "E-mail", "Web browsing", "Desktop publishing",
         "Graphics and photos", "Games", "Education", "Programming tools", "Accounting", "Presentations",
         "Project management", "Music and video", "Genealogy", "Home design", "Utilities and anti-virus", "Other"},
        {"Which operating systems do you use? (Check all that apply.)", "Windows 95", "Windows 98", "Windows Me",
         "Windows NT 4.0", "Windows 2000", "Windows XP", "Windows Vista or later", "Another system"},
    };
    std::string text;
    for (const auto& group : groups) {
        for (const std::string& line : group) text += line + "\r\n";
        text += "----\r\n";
    }
    return text;
}

bool HasChildText(HWND dialog, int id, const std::string& text) { return TextOf(GetDlgItem(dialog, id)) == text; }

class LayoutCheck : public RegWizard {
protected:
    void InitialiseWithVendorSurvey() {
        Initialise({.configure = [](ConfigFile& c) {
            c.Block(TextBlock::SurveyText) = VendorSurvey();
            c.SetSingle(ConfigField::MaxTotalDue, 5000.0f);
            c.SetSingle(ConfigField::HandlingBase, 5.0f);
            c.SetNumber(ConfigField::AcceptedCards, 0x0D);
        }});
    }

    // Checks the window as it stands and pictures it as layout-DPI-NAME.png.
    void Check(HWND window, const std::string& name) {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle(window);
        for (const std::string& problem : LayoutProblems(window)) problems.push_back(name + ": " + problem);
        SaveWindowPicture(window, ArtifactFolder() + "\\layout-" + std::to_string(dpi) + "-" + name + ".png");
    }

    // From the filled customer page through both survey pages, answered, to the items page with
    // the first item ticked, each page checked as PREFIX and its name.
    void CheckCustomerToItems(HWND w, const std::string& prefix) {
        Check(w, prefix + "customer");
        Press(w, ids::Next);
        Settle(w);
        for (int n = 1; n <= 8; ++n) SendMessageA(GetDlgItem(w, ids::SurveyComboBase + n), CB_SETCURSEL, 0, 0);
        Check(w, prefix + "survey1");
        Press(w, ids::Next);
        Settle(w);
        SendMessageA(GetDlgItem(w, ids::AppTypeBase + 1), BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(GetDlgItem(w, ids::SysTypeBase + 1), BM_SETCHECK, BST_CHECKED, 0);
        Check(w, prefix + "survey2");
        Press(w, ids::Next);
        Settle(w);
        TickRow(w, 0);
        Check(w, prefix + "items");
    }

    // Waits for a dialog of this process that `accept` takes, checks it and closes it with the
    // button `closeId`; notes a dialog that never came.
    void CheckDialog(const std::function<bool(HWND)>& accept, int closeId, const std::string& name) {
        HWND dialog = WaitForOwnDialog("", accept);
        if (!dialog) {
            problems.push_back(name + ": the window did not appear");
            return;
        }
        Settle(dialog);
        Check(dialog, name);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(closeId, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, closeId)));
        WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
    }

    // Shows a window through an export while CheckDialog checks and closes it.
    void CheckShown(const char* exportName, const std::function<bool(HWND)>& accept, int closeId,
                    const std::string& name) {
        auto show = reinterpret_cast<KDW_RESULT(WINAPI*)()>(
            reinterpret_cast<void*>(GetProcAddress(lib.Module(), exportName)));
        ASSERT_NE(show, nullptr) << exportName;
        std::thread checker([&] { CheckDialog(accept, closeId, name); });
        EXPECT_EQ(show(), 1) << exportName << ": " << lib.LastError();
        checker.join();
    }

    const int dpi = ScreenDpi();
    std::vector<std::string> problems;
};

TEST_F(LayoutCheck, EveryWindowFitsAtThisDisplayScale) {
    InitialiseWithVendorSurvey();
    const auto isQuantities = [](HWND d) { return HasChildText(d, TQuanSelectForm::kGroupId, "QUANTITY PRICING"); };
    const int result = Run(0, [&](HWND w) {
        Check(w, "agreement");
        SendMessageA(GetDlgItem(w, ids::LicenseMemo), WM_VSCROLL, SB_BOTTOM, 0);
        Settle(w);
        Press(w, ids::Next);
        Settle(w);
        FillDomestic(w);
        CheckCustomerToItems(w, "");
        Press(w, TOrderPages::kQuantityPricingButtonId);
        CheckDialog(isQuantities, TQuanSelectForm::kOKButtonId, "quantity-pricing");
        Settle(w);
        Press(w, TMainForm::kOptionsAboutId);
        CheckDialog([](HWND d) { return HasChildText(d, TAboutForm::kMoreInfoButtonId, "Download &Demo"); },
                    TAboutForm::kOKButtonId, "about");
        Settle(w);
        Press(w, ids::Next);
        Settle(w);
        Check(w, "payment");
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    CheckShown("KDW_RW_ShowLicense", [](HWND d) { return HasChildText(d, IDCANCEL, "&Close"); }, IDCANCEL, "licence");
    CheckShown("KDW_RW_ShowPricing",
               [](HWND d) { return HasChildText(d, TPricingForm::kQuantityPricingButtonId, "&Quantity Pricing"); },
               TPricingForm::kOKButtonId, "pricing");
    EXPECT_TRUE(problems.empty()) << "at " << dpi << " DPI:\n" << JoinedProblems(problems);
}

RECT ClientRectOf(HWND window, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Scale(int value, int from, int to) { return MulDiv(value, to, from); }

// A per-monitor aware host's dialog moved to a monitor at one and a half times the scale: the
// window gets WM_DPICHANGED with the new DPI and the rectangle Windows suggests, and lays itself
// out anew, the pages made afterwards included.
TEST_F(LayoutCheck, WizardFollowsAMoveToAMonitorOfAnotherScale) {
    InitialiseWithVendorSurvey();
    const int to = dpi * 3 / 2;
    RECT clientBefore{}, clientAfter{}, nextBefore{}, nextAfter{};
    LOGFONTA fontBefore{}, fontAfter{};
    const int result = Run(0, [&](HWND w) {
        SendMessageA(GetDlgItem(w, ids::LicenseMemo), WM_VSCROLL, SB_BOTTOM, 0);
        Settle(w);
        Press(w, ids::Next);
        Settle(w);
        FillDomestic(w);
        GetClientRect(w, &clientBefore);
        nextBefore = ClientRectOf(w, GetDlgItem(w, ids::Next));
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(w, ids::Next), WM_GETFONT, 0, 0)), sizeof fontBefore,
                   &fontBefore);
        RECT suggested;
        GetWindowRect(w, &suggested);
        suggested.right = suggested.left + Scale(suggested.right - suggested.left, dpi, to);
        suggested.bottom = suggested.top + Scale(suggested.bottom - suggested.top, dpi, to);
        SendMessageA(w, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
        Settle(w);
        GetClientRect(w, &clientAfter);
        nextAfter = ClientRectOf(w, GetDlgItem(w, ids::Next));
        GetObjectA(reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(w, ids::Next), WM_GETFONT, 0, 0)), sizeof fontAfter,
                   &fontAfter);
        CheckCustomerToItems(w, "moved-");
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    // The client area and every control's edges scale as the layout does; the font follows.
    EXPECT_NEAR(clientAfter.right, Scale(clientBefore.right, dpi, to), 1);
    EXPECT_NEAR(clientAfter.bottom, Scale(clientBefore.bottom, dpi, to), 1);
    EXPECT_NEAR(nextAfter.left, Scale(nextBefore.left, dpi, to), 1);
    EXPECT_NEAR(nextAfter.right, Scale(nextBefore.right, dpi, to), 1);
    EXPECT_NEAR(nextAfter.bottom, Scale(nextBefore.bottom, dpi, to), 1);
    EXPECT_NEAR(fontAfter.lfHeight, Scale(fontBefore.lfHeight, dpi, to), 1);
    EXPECT_TRUE(problems.empty()) << "moved from " << dpi << " to " << to << " DPI:\n" << JoinedProblems(problems);
}

}  // namespace
}  // namespace kdw

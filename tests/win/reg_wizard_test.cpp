// KDW_RW_ShowRegWizard on a real display: the ordering wizard driven through its controls, from
// the agreement through the customer and survey pages, with its result codes and state flags.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "wizard_fixture.h"

namespace kdw {
namespace {

using namespace test;
namespace ids = test::wizard_ids;

TEST_F(RegWizard, ArgumentsAreCheckedInOrder) {
    ASSERT_TRUE(lib.Loaded());
    auto show = lib.Get(&KDW_RW_ShowRegWizard, "KDW_RW_ShowRegWizard");
    ASSERT_NE(show, nullptr);
    // These arguments are accepted once the library is initialised, so the refusal here can only
    // come from the missing initialisation, which is checked before anything else.
    EXPECT_EQ(show(0, -1), -1);
    EXPECT_EQ(lib.LastError(), "The KDW_APP_Initialize function must called before you can call any other function.");
    Initialise();
    // The pair 7 and 64 is wrong in both arguments and gets the show type message, which proves
    // that the type is checked before the module number. The last two rows have a valid type, so
    // the number is what fails.
    const struct { short showType, moduleNum; const char* message; } cases[] = {
        {7, 0, "Invalid ShowWizard Type"}, {7, 64, "Invalid ShowWizard Type"}, {-1, 0, "Invalid ShowWizard Type"},
        {0, 64, "An invalid \"Num\" value was used"}, {0, -2, "An invalid \"Num\" value was used"},
    };
    for (const auto& c : cases) {
        // A refused call returns without opening a wizard, so no driver thread is needed to close
        // one.
        EXPECT_EQ(show(c.showType, c.moduleNum), -1);
        EXPECT_EQ(lib.LastError(), c.message) << c.showType << "/" << c.moduleNum;
    }
}

TEST_F(RegWizard, LongAgreementIsAcceptedOnlyAfterScrollingToItsEnd) {
    ASSERT_TRUE(lib.Loaded());
    Initialise();
    std::string before, after;
    // Each flag starts as the opposite of what is expected, so a driver that stops early fails the
    // test instead of passing by default.
    bool nextBefore = true, nextAfter = false, blinkShown = false, customerReached = false;
    std::string layout;
    const int result = Run(0, [&](HWND w) {
        before = Caption(w, ids::Back) + "|" + Caption(w, ids::Next) + "|" + Title(w);
        nextBefore = Enabled(w, ids::Next);
        blinkShown = Shown(w, ids::ScrollInfo);
        layout = LayoutProblem(w);
        Picture(w, "wizard-page-license.png");
        Press(w, ids::Next);  // disabled: nothing happens
        Settle(w);
        // Scrolls the agreement to its end, the condition for Next to become enabled.
        SendMessageA(GetDlgItem(w, ids::LicenseMemo), WM_VSCROLL, SB_BOTTOM, 0);
        Settle(w);
        nextAfter = Enabled(w, ids::Next);
        // Read before Next is pressed, because turning the page moves the focus to another
        // control.
        after = TextOf(FocusOf(w)) + "|" + std::to_string(GetDlgCtrlID(FocusOf(w)));
        Press(w, ids::Next);
        Settle(w);
        customerReached = Title(w) == "USER INFORMATION";
        // Cancel raises a question, and only the Yes given to it ends the wizard and lets Run
        // return.
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(before, "I &Decline|I &Agree|LICENSE AGREEMENT");
    EXPECT_FALSE(nextBefore);
    EXPECT_TRUE(blinkShown);
    EXPECT_EQ(layout, "");
    EXPECT_TRUE(nextAfter);
    EXPECT_EQ(after, "I &Agree|205") << "reaching the end puts the focus on I Agree";
    EXPECT_TRUE(customerReached);
    EXPECT_EQ(Flag("KDW_RW_GetLicenseWasShown"), 1);
    EXPECT_EQ(Flag("KDW_RW_GetLicenseWasDeclined"), 0);
}

TEST_F(RegWizard, DecliningShowsTheNoticeAndRecordsIt) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false});
    bool nextAtOnce = false, blinkShown = true;
    std::string notice;
    const int result = Run(0, [&](HWND w) {
        nextAtOnce = Enabled(w, ids::Next) && Caption(w, ids::Next) == "I &Agree";
        blinkShown = Shown(w, ids::ScrollInfo);
        // On the agreement page the Back button carries the caption I Decline, so pressing it
        // declines instead of going back a page.
        Press(w, ids::Back);
        notice = Answer(IDOK);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(nextAtOnce) << "a short agreement can be accepted at once";
    EXPECT_FALSE(blinkShown);
    EXPECT_NE(notice.find("declined"), std::string::npos) << notice;
    // The first and last occurrence differ only if the name appears at least twice. If it is
    // absent both searches give npos, which are equal, so that case fails as well.
    EXPECT_NE(notice.find(product_), notice.rfind(product_)) << "the notice names the product twice: " << notice;
    EXPECT_EQ(Flag("KDW_RW_GetLicenseWasDeclined"), 1);
    // The flag stays 0 although the agreement was on the screen. It becomes 1 in the tests that
    // accept the agreement, so a host cannot read it as merely displayed.
    EXPECT_EQ(Flag("KDW_RW_GetLicenseWasShown"), 0);
}

TEST_F(RegWizard, CancelAsksFirstAndAltF4OnlyBeeps) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false});
    std::string question, keptName, pageAfterNo;
    bool stillOpenAfterClose = false;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        Type(w, ids::FirstName, "Jane");
        // This is the system command that Alt+F4 produces. It is posted, so Settle has to let the
        // wizard handle it before the state is read.
        PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
        Settle(w);
        // Two things must hold: the wizard is still visible, and no closing question has appeared
        // as it would after Cancel.
        stillOpenAfterClose = IsWindowVisible(w) && WaitForMessageBox(10) == nullptr;
        Press(w, ids::Cancel);
        // Answering No must leave the wizard as it was, so the page title and the typed name are
        // both read again afterwards.
        question = Answer(IDNO);
        Settle(w);
        pageAfterNo = Title(w) + (IsWindowVisible(w) ? "" : " (hidden)");
        keptName = TextOf(FieldOf(w, ids::FirstName));
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stillOpenAfterClose);
    EXPECT_EQ(question, "Is it OK to CLOSE FERNGATE QUILLEX\nwithout completing the registration process?");
    EXPECT_EQ(pageAfterNo, "USER INFORMATION");
    EXPECT_EQ(keptName, "Jane");
    // Acceptance is recorded when the agreement page is passed, so cancelling the wizard later
    // does not take it back.
    EXPECT_EQ(Flag("KDW_RW_GetLicenseWasShown"), 1);
}

TEST_F(RegWizard, EscapeInAFieldPutsBackItsTextAndKeepsTheWizard) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false});
    std::string restored;
    bool open = false;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        Type(w, ids::FirstName, "Jane");
        HWND field = FieldOf(w, ids::FirstName);
        // The focus is given after Jane is in the field and before Jxx replaces it, so Jane is the
        // text the field held on entry and the one Escape must bring back.
        SendMessageA(w, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Jxx"));
        // As a key press arrives: through the wizard's message loop and its dialog handling.
        PostMessageA(field, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(field, WM_KEYUP, VK_ESCAPE, 0xC0000001);
        // The keys are posted and handled some time later, so the test waits for the text to
        // change before it reads it.
        WaitFor([&] { return TextOf(field) != "Jxx"; });
        Settle(w);
        restored = TextOf(field);
        // Escape must stay with the field. If the dialog took it as Cancel, the closing question
        // would be open here.
        open = IsWindowVisible(w) && WaitForMessageBox(10) == nullptr;
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(restored, "Jane");
    EXPECT_TRUE(open);
}

// The pop-up menu window of this process, once it shows.
HWND WaitForOwnMenu() {
    // Looks up to 100 times with 50 ms between tries, about five seconds, and gives null if no
    // menu has appeared by then.
    for (int i = 0; i < 100; ++i) {
        const std::vector<HWND> menus = OwnWindows(kMenuClass);
        if (!menus.empty()) return menus.front();
        Sleep(50);
    }
    return nullptr;
}

TEST_F(RegWizard, EditMenuOfACustomerFieldFollowsItsSelection) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false});
    constexpr int kUndo = 611, kCut = 612, kCopy = 613, kDelete = 615, kSelectAll = 616;
    std::string states, afterCut;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        Type(w, ids::Company, "Doe Widgets");
        HWND field = FieldOf(w, ids::Company);
        SendMessageA(w, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        // Selects the characters from 0 up to 3, which is Doe, so the commands that need a
        // selection have one.
        SendMessageA(field, EM_SETSEL, 0, 3);
        // Coordinates of -1 are how Windows reports a context menu asked for by keyboard. The
        // message is posted because the menu runs inside its handler, and a sent message would not
        // return until the menu had closed.
        PostMessageA(field, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(field), MAKELPARAM(-1, -1));
        HWND menuWindow = WaitForOwnMenu();
        if (!menuWindow) return;
        // The window found is only the frame that shows the menu. This message gives the menu
        // handle that GetMenuState needs.
        auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
        // Builds one character per command, a minus for greyed and a plus for available. A command
        // missing from the menu also gives a minus, because GetMenuState then returns -1, which
        // has the greyed bit set.
        for (int id : {kUndo, kCut, kCopy, kDelete, kSelectAll})
            states += (GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) ? "-" : "+";
        // The menu must be closed before the command below is given, since the wizard's thread is
        // inside the menu's own loop while it is open.
        PostMessageA(w, WM_CANCELMODE, 0, 0);
        WaitFor([] { return OwnWindows(kMenuClass).empty(); });
        // Delete acts on the selection made earlier, so Doe Widgets loses its first three
        // characters and keeps the space that followed them.
        Press(w, kDelete);
        Settle(w);
        afterCut = TextOf(field);
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(states, "-++++") << "Undo, Cut, Copy, Delete, Select All";
    EXPECT_EQ(afterCut, " Widgets");
}

// Each step: what to type, the message Next must show, and the field that must have the focus.
struct CheckStep {
    ids::Field field;
    const char* text;
    const char* message;  // empty: this step only types
    // Counted from ids::FieldBase, like the number the driver records. It can differ from the
    // field typed into, as when a last name is entered and the first name is refused.
    ids::Field focus;
};

TEST_F(RegWizard, DomesticCustomerChecksShowTheirMessagesAndFocusTheField) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false});
    // The steps build on each other, because text typed in one stays for the next. They also fix
    // the order of the checks: with the phone number still empty, a bad e-mail address is reported
    // first, while an empty one is passed over and the phone number is asked for.
    const CheckStep steps[] = {
        {ids::FirstName, "", "The FIRST NAME field is required!", ids::FirstName},
        {ids::FirstName, "J", "The LAST NAME field is required!", ids::LastName},
        {ids::LastName, "Smith", "Please enter your FULL NAME, without abbreviations!", ids::FirstName},
        {ids::FirstName, "John", "The ADDRESS (LINE #1) field is required!", ids::Address1},
        {ids::Address1, "1 Elm Road", "The CITY field is required!", ids::City},
        {ids::City, "Albany", "The STATE/PROVINCE field is required!", ids::Province},
        {ids::Province, "QQ", "A valid STATE/PROVINCE is required!", ids::Province},
        {ids::Province, "NY", "The POSTAL CODE field is required!", ids::PostalCode},
        {ids::PostalCode, "1", "A valid POSTAL CODE is required!", ids::PostalCode},
        {ids::PostalCode, "12207", "The PHONE NUMBER field is required!", ids::PhoneNumber},
        {ids::EMailAddress, "john.example", "A valid EMAIL ADDRESS is required (ie. ", ids::EMailAddress},
        {ids::EMailAddress, "john@elm.example", "The PHONE NUMBER field is required!", ids::PhoneNumber},
        {ids::PhoneNumber, "555-1234", "A valid PHONE NUMBER (in ###-###-#### format) is required!", ids::PhoneNumber},
        {ids::PhoneNumber, "(212) 555.1234", "", ids::PhoneNumber},
        {ids::FaxNumber, "12", "A valid FAX NUMBER (in ###-###-#### format) is required!", ids::FaxNumber},
        {ids::FaxNumber, "", "", ids::FaxNumber},
    };
    std::vector<std::string> seen;
    std::string phone, title;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        Picture(w, "wizard-page-customer-empty.png");
        for (const CheckStep& step : steps) {
            Type(w, step.field, step.text);
            // Steps without a message must not press Next. After the valid phone number the page
            // would pass, and the fax steps would find the wizard on another page.
            if (!*step.message) continue;
            Press(w, ids::Next);
            std::string message = Answer(IDOK);
            Settle(w);
            if (message.rfind(step.message, 0) == 0) message = step.message;  // the e-mail text goes on
            // The focus is read after the box has closed and the wizard has settled, since while
            // the box is open the focus is not in the field.
            seen.push_back(message + " @" + std::to_string(GetDlgCtrlID(FocusOf(w)) - ids::FieldBase));
        }
        phone = TextOf(FieldOf(w, ids::PhoneNumber));
        Picture(w, "wizard-page-customer-domestic.png");
        Press(w, ids::Next);
        Settle(w);
        title = Title(w);
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    size_t i = 0;
    for (const CheckStep& step : steps) {
        if (!*step.message) continue;
        // Stops at the first missing entry if the driver recorded fewer messages than the table
        // expects, so the index below stays inside the vector.
        ASSERT_LT(i, seen.size());
        EXPECT_EQ(seen[i++], std::string(step.message) + " @" + std::to_string(step.focus));
    }
    // The number typed as (212) 555.1234 is rewritten with dashes, whatever separators were used.
    EXPECT_EQ(phone, "212-555-1234");
    EXPECT_EQ(title, "SURVEY (Page 1 of 2)");
}

TEST_F(RegWizard, ForeignCustomerLayoutMovesTheThirdLineUp) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false, .payOptions = 0});
    std::string emptied, label, layout, address2, address3, phone, title, back;
    bool cityHidden = false;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        // The domestic fields are filled before the country changes, so finding them empty
        // afterwards proves that the change cleared them.
        FillDomestic(w);
        PickCountry(w, "Germany");
        emptied = TextOf(FieldOf(w, ids::City)) + TextOf(FieldOf(w, ids::Province)) + TextOf(FieldOf(w, ids::PostalCode));
        label = TextOf(GetDlgItem(w, ids::LabelBase + ids::Address3));
        // The two share the change of layout: City disappears when the third address line appears,
        // so both are checked together.
        cityHidden = !IsWindowVisible(FieldOf(w, ids::City)) && IsWindowVisible(FieldOf(w, ids::Address3));
        Type(w, ids::Address3, "10115 Berlin");
        Type(w, ids::PhoneNumber, "(030) 1234.5678");
        layout = LayoutProblem(w);
        Picture(w, "wizard-page-customer-foreign.png");
        Press(w, ids::Next);
        Settle(w);
        // These fields belong to the customer page but can still be read after the page has
        // turned. By then Next has moved 10115 Berlin from the third line to the second and left
        // the third empty.
        address2 = TextOf(FieldOf(w, ids::Address2));
        address3 = TextOf(FieldOf(w, ids::Address3));
        phone = TextOf(FieldOf(w, ids::PhoneNumber));
        title = Title(w);
        // Without survey pages, Back from the order page leads straight to the customer page.
        Press(w, ids::Back);
        Settle(w);
        back = Title(w);
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(emptied, "");
    EXPECT_EQ(label, "Address &3:");
    EXPECT_TRUE(cityHidden);
    EXPECT_EQ(layout, "");
    EXPECT_EQ(address2, "10115 Berlin");
    EXPECT_EQ(address3, "");
    EXPECT_EQ(phone, "(030) 1234.5678") << "a foreign number stays as typed";
    EXPECT_EQ(title, "ORDER DETAILS (Page 1 of 2)");
    EXPECT_EQ(back, "USER INFORMATION");
}

TEST_F(RegWizard, TheCountryIsChosenFromTheListNeverTyped) {
    // A typed name that matched no entry once passed the check as a country without an id:
    // foreign, untaxed and missing from the order form.
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false, .payOptions = 0});
    std::string typed, title;
    const int result = Run(0, [&](HWND w) {
        AcceptShortAgreement(w);
        FillDomestic(w);
        Type(w, ids::Address2, "Harbour Road");
        // The name matches no entry in the list, so the selection made before must remain.
        Type(w, ids::Country, "Atlantis");
        typed = TextOf(FieldOf(w, ids::Country));
        // No message box is expected here, so none is answered. If one came up, the title read
        // below would still be that of the customer page.
        Press(w, ids::Next);
        Settle(w);
        title = Title(w);
        Press(w, ids::Cancel);
        Answer(IDYES);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(typed, "United States") << "the list keeps its entry";
    EXPECT_EQ(title, "ORDER DETAILS (Page 1 of 2)") << "the customer passes as the domestic one chosen";
}

TEST_F(RegWizard, SurveyPagesCheckTheirAnswersAndAreSkippedOnceDone) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false});
    std::string all, both, title1, title2, question, layout1, layout2, orderTitle;
    auto survey = [&](HWND w) {
        AcceptShortAgreement(w);
        FillDomestic(w);
        Press(w, ids::Next);
        Settle(w);
        title1 = Title(w);
        question = TextOf(GetDlgItem(w, 401));
        // Answers seven of the eight questions and leaves the last open, so the first Next must be
        // refused. Setting the selection this way sends the page no change notice, so the page has
        // to look at the boxes themselves when Next is pressed.
        for (int n = 1; n <= 7; ++n) SendMessageA(GetDlgItem(w, ids::SurveyComboBase + n), CB_SETCURSEL, 1, 0);
        layout1 = LayoutProblem(w);
        Picture(w, "wizard-page-survey1.png");
        Press(w, ids::Next);
        all = Answer(IDOK);
        Settle(w);
        // The control id is added to the message so that one comparison covers both the wording
        // and where the user is sent to answer.
        all += " @" + std::to_string(GetDlgCtrlID(FocusOf(w)));
        SendMessageA(GetDlgItem(w, ids::SurveyComboBase + 8), CB_SETCURSEL, 2, 0);
        Press(w, ids::Next);
        Settle(w);
        title2 = Title(w);
        // Answers only the first of the two groups, so Next is refused once before the second
        // group is filled in below.
        SendMessageA(GetDlgItem(w, ids::AppTypeBase + 3), BM_SETCHECK, BST_CHECKED, 0);
        layout2 = LayoutProblem(w);
        Picture(w, "wizard-page-survey2.png");
        Press(w, ids::Next);
        both = Answer(IDOK);
        Settle(w);
        both += " @" + std::to_string(GetDlgCtrlID(FocusOf(w)));
        SendMessageA(GetDlgItem(w, ids::SysTypeBase + 2), BM_SETCHECK, BST_CHECKED, 0);
        Press(w, ids::Next);
        Settle(w);
        orderTitle = Title(w);
        Picture(w, "wizard-page-order.png");
        Press(w, ids::Cancel);
        Answer(IDYES);
    };
    EXPECT_EQ(Run(0, survey), 0);
    EXPECT_EQ(title1, "SURVEY (Page 1 of 2)");
    EXPECT_EQ(question, "Question 1?");
    EXPECT_EQ(layout1, "");
    EXPECT_EQ(all, "Please answer all of the questions! @418");
    EXPECT_EQ(title2, "SURVEY (Page 2 of 2)");
    EXPECT_EQ(layout2, "");
    EXPECT_EQ(both, "Please answer both of the questions! @451");
    EXPECT_EQ(orderTitle, "ORDER DETAILS (Page 1 of 2)");

    // The second run opens on the customer page (agreement accepted) and skips the finished survey.
    std::string first, next;
    // The first run ended with Cancel, so this also shows that the accepted agreement, the
    // customer's name and the finished survey outlast a cancelled wizard.
    EXPECT_EQ(Run(0, [&](HWND w) {
                  first = Title(w) + "|" + TextOf(FieldOf(w, ids::FirstName));
                  Press(w, ids::Next);
                  Settle(w);
                  next = Title(w);
                  Press(w, ids::Cancel);
                  Answer(IDYES);
              }),
              0);
    EXPECT_EQ(first, "USER INFORMATION|Jane");
    EXPECT_EQ(next, "ORDER DETAILS (Page 1 of 2)");
}

TEST_F(RegWizard, CustomerDetailsOnlyFinishesAfterTheSurveyOrReturns) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false, .payOptions = 0});
    std::string caption;
    // Show type 4: agreement, then the customer page, which finishes the wizard.
    const int finished = Run(4, [&](HWND w) {
        AcceptShortAgreement(w);
        FillDomestic(w);
        // The customer page is the last one for this show type, so its Next button reads Finish,
        // and pressing it ends the wizard without a question to answer.
        caption = Caption(w, ids::Next);
        Press(w, ids::Next);
    });
    EXPECT_EQ(caption, "&Finish");
    EXPECT_EQ(finished, 1) << "nothing is left to send";

    // Opened again as a whole wizard that may return, it starts on the customer page, and Back
    // returns to the host with the details kept.
    std::string back;
    const int returned = Run(6, [&](HWND w) {
        back = Caption(w, ids::Back) + (Enabled(w, ids::Back) ? "" : " (disabled)");
        // The change is typed and then left with Back instead of Next, so the third run below
        // shows that leaving this way still keeps the details.
        Type(w, ids::Company, "Changed Ltd");
        Press(w, ids::Back);
    });
    EXPECT_EQ(returned, 0);
    EXPECT_EQ(back, "<- &Back");
    std::string company;
    Run(6, [&](HWND w) {
        company = TextOf(FieldOf(w, ids::Company));
        Press(w, ids::Back);
    });
    EXPECT_EQ(company, "Changed Ltd");
}

TEST_F(RegWizard, AgreementOnlyShowsTheAgreementReadOnly) {
    ASSERT_TRUE(lib.Loaded());
    // A long agreement is used on purpose: in this mode Finish must be available at once, without
    // the scrolling that acceptance would require.
    Initialise({.longAgreement = true});
    std::string seen;
    const int result = Run(5, [&](HWND w) {
        // Gathers the state of all the buttons in one string. A bare &Finish means that Next is
        // enabled, Back and Cancel are disabled and the scroll hint is hidden, and each departure
        // adds a word that shows up in the failure.
        seen = Caption(w, ids::Next) + (Enabled(w, ids::Next) ? "" : " (disabled)") +
               (Enabled(w, ids::Back) ? " back" : "") + (Enabled(w, ids::Cancel) ? " cancel" : "") +
               (Shown(w, ids::ScrollInfo) ? " blinking" : "");
        Press(w, ids::Next);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen, "&Finish");
}

// The read-only agreement is no acceptance: after a decline, reading it and pressing Finish leaves
// it declined, and the next wizard opens on the agreement with I Agree, not on the customer page.
TEST_F(RegWizard, ReadingTheAgreementAfterDecliningDoesNotAcceptIt) {
    ASSERT_TRUE(lib.Loaded());
    Initialise({.longAgreement = false});
    // Declines first, so that there is a recorded refusal for the read-only view to leave alone.
    Run(0, [&](HWND w) {
        Press(w, ids::Back);
        Answer(IDOK);
    });
    Run(5, [&](HWND w) { Press(w, ids::Next); });
    // The flags are read between the runs, before the third wizard declines again and could hide a
    // change made by the second.
    EXPECT_EQ(Flag("KDW_RW_GetLicenseWasShown"), 0);
    EXPECT_EQ(Flag("KDW_RW_GetLicenseWasDeclined"), 1);
    std::string opened;
    Run(0, [&](HWND w) {
        opened = Title(w) + "|" + Caption(w, ids::Next);
        // Declining is simply the shortest way out of this wizard. What matters was read on the
        // line before.
        Press(w, ids::Back);
        Answer(IDOK);
    });
    EXPECT_EQ(opened, "LICENSE AGREEMENT|I &Agree");
}

// A vendor's WindowTitle titles the wizard and its message boxes instead of the library's name
// and version.
TEST_F(RegWizard, VendorsWindowTitleTitlesTheWizardAndItsBoxes) {
    ASSERT_TRUE(lib.Loaded());
    const std::string vendorTitle = "Ledgerly Home Budget 4 - Order";
    Initialise({.longAgreement = false,
                .configure = [&](ConfigFile& c) { c.SetText(ConfigField::WindowTitle, vendorTitle); }});
    auto show = lib.Get(&KDW_RW_ShowRegWizard, "KDW_RW_ShowRegWizard");
    ASSERT_NE(show, nullptr);
    bool wizardFound = false;
    std::string notice;
    std::thread driver([&] {
        HWND wizard = WaitForOwnDialog(vendorTitle, IsWizardDialog);
        wizardFound = wizard != nullptr;
        if (!wizard) return;
        Settle(wizard);
        Press(wizard, ids::Back);
        // The message box has the same title as the wizard, so the wizard test is turned round to
        // pick the other dialog.
        HWND box = WaitForOwnDialog(vendorTitle, [](HWND d) { return !IsWizardDialog(d); });
        // If no box has the vendor's title, this text takes its place. It lacks the word looked
        // for below, so the check fails and prints the reason.
        notice = box ? MessageBoxText(box) : "(no box titled so)";
        // Closing the notice ends the declined wizard, which lets show() return on the test
        // thread.
        if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(show(0, -1), 0);
    // The driver writes wizardFound and notice, so both are read only after it has finished.
    driver.join();
    EXPECT_TRUE(wizardFound) << "no wizard titled " << vendorTitle;
    EXPECT_NE(notice.find("declined"), std::string::npos) << notice;
}

}  // namespace
}  // namespace kdw

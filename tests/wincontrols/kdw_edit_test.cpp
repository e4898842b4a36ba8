// TKDWEdit in a real window: keys, pastes, Escape and focus changes arrive as window messages.
#include <gtest/gtest.h>

#include <string>

#include "control_test_support.h"
#include "win/ui/kdw_edit.h"

namespace kdw {
namespace {

using test::PressKey;
using test::Pump;
using test::TypeText;

// Digits and the dash only, so the letter in "12a-3" is the one character the field has to refuse.
constexpr const char* kDigitsAndDash = "1234567890-";
// Capitals only, yet the cases below type lower-case letters against this set without a beep: a
// character is matched whatever its case, and the text ends up in capitals.
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Names the case in failure messages. The switch has no default, so a compiler can warn about a
// new enumerator; the "?" is for a value outside the four.
const char* CaseName(TCharCase c) {
    switch (c) {
        case TCharCase::ecNormal: return "ecNormal";
        case TCharCase::ecUpperCase: return "ecUpperCase";
        case TCharCase::ecLowerCase: return "ecLowerCase";
        case TCharCase::ecProperCase: return "ecProperCase";
    }
    return "?";
}

// Each test gets its own window with two fields: field is the one tested, other is the place the
// focus goes to, so that field sees real entries and exits. The window is declared before the
// fields and is therefore destroyed after them.
class ControlEdit : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here keeps the test body from running, so the tests can rely on both
        // fields having a window.
        ASSERT_TRUE(window.Handle());
        ASSERT_TRUE(field.Create(window.Handle(), 10, 10, 10, 240, 24));
        ASSERT_TRUE(other.Create(window.Handle(), 11, 10, 44, 240, 24));
    }

    // Moves the focus into the field (from the other one, so that it is a new entry).
    void Enter() {
        // Setting the focus to a window that already has it sends no focus messages, so without
        // this detour a second Enter() would not run the entry routine.
        SetFocus(other.Handle());
        SetFocus(field.Handle());
        Pump();
        // This ends only Enter() when it fails; the calling test runs on with the failure
        // recorded.
        ASSERT_EQ(GetFocus(), field.Handle());
    }
    void Leave() {
        SetFocus(other.Handle());
        Pump();
    }
    // Starts a case from a clean field: text, set, case, then a fresh entry.
    void Prepare(const char* text, const char* validChars, TCharCase charCase) {
        // Closes the entry of the previous case first, so that its exit routine works on the old
        // text and not on the text set below.
        Leave();
        // Normal case and an empty set let the new text in unchanged. The two setters after
        // SetText then filter and convert it, so the field starts in a state that fits its own
        // settings.
        field.SetCharCase(TCharCase::ecNormal);
        field.SetValidChars("");
        field.SetText(text);
        field.SetValidChars(validChars);
        field.SetCharCase(charCase);
        // The entry comes last because the text kept for Escape is taken at that moment; it has to
        // be the filtered and converted one.
        Enter();
    }
    void SelectAll() { SendMessageA(field.Handle(), EM_SETSEL, 0, -1); }
    // Start and end are equal when there is only a caret. The positions are fetched through
    // pointers because the message's return value has just 16 bits for each.
    std::pair<DWORD, DWORD> Selection() {
        DWORD start = 0, end = 0;
        SendMessageA(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // A key press with Ctrl delivers a control character: 'V' is 0x56, and its low five bits give
    // the 0x16 passed here.
    void PasteKeys(bool shift = false) { PressKey(field.Handle(), 'V', 0x16, true, shift); }

    test::TestWindow window;
    TKDWEdit field;
    TKDWEdit other;
    test::BeepCounter beeps;
};

// Types each text key by key and checks text, beeps and caret. A refused character costs one beep:
// "12a-3" loses its a and beeps once, and "ab cd" against the letters loses the space. A character
// that merely changes case does not beep.
TEST_F(ControlEdit, TypingKeepsToValidCharsAndCase) {
    struct Case {
        const char* validChars;
        TCharCase charCase;
        const char* typed;
        const char* shown;
        int beeps;
    } cases[] = {
        {kDigitsAndDash, TCharCase::ecNormal, "12a-3", "12-3", 1},
        {kLetters, TCharCase::ecUpperCase, "ny", "NY", 0},
        {kLetters, TCharCase::ecNormal, "ny", "NY", 0},  // the released key upper-cases the text
        {"abcdefghijklmnopqrstuvwxyz", TCharCase::ecLowerCase, "NY", "ny", 0},
        {"", TCharCase::ecProperCase, "o'neil-smith jr.", "O'Neil-Smith Jr.", 0},
        {"", TCharCase::ecProperCase, "ANN-MARIE", "Ann-Marie", 0},
        {kLetters, TCharCase::ecProperCase, "ab cd", "ABCD", 1},
        {"", TCharCase::ecNormal, "Mixed case 1", "Mixed case 1", 0},
        {"", TCharCase::ecUpperCase, "abc", "ABC", 0},
        {"", TCharCase::ecLowerCase, "ABC", "abc", 0},
    };
    for (const Case& c : cases) {
        Prepare("", c.validChars, c.charCase);
        // The counter runs on through all cases, so each one is measured by the difference.
        const int before = beeps.Count();
        TypeText(field.Handle(), c.typed);
        EXPECT_EQ(field.Text(), c.shown) << c.typed << " with \"" << c.validChars << "\" " << CaseName(c.charCase);
        EXPECT_EQ(beeps.Count() - before, c.beeps) << c.typed << " with \"" << c.validChars << "\"";
        // Nothing may be selected and the caret must stand behind the last character, even after
        // the text was rewritten; otherwise the next key would insert at the wrong place.
        EXPECT_EQ(Selection(), std::make_pair(DWORD(strlen(c.shown)), DWORD(strlen(c.shown)))) << c.typed;
    }
}

// Proper case works in two steps: the arriving character is capitalised at the start of a word,
// here also after the apostrophe, and the key's release then corrects the whole text. Leaving out
// the release shows the first step alone.
TEST_F(ControlEdit, ProperCaseCapitalisesAsTheCharacterArrives) {
    Prepare("", "", TCharCase::ecProperCase);
    // Key down and character only: the key is not released yet.
    for (char c : std::string("o'n")) {
        PostMessageW(field.Handle(), WM_CHAR, static_cast<WPARAM>(c), 1);
        Pump();
    }
    EXPECT_EQ(field.Text(), "O'N");
    // A capital in the middle of a word, which the first step does not lower.
    PostMessageW(field.Handle(), WM_CHAR, 'E', 1);
    Pump();
    EXPECT_EQ(field.Text(), "O'NE") << "inside a word a character passes as typed until the key is released";
    // Shift brings no character, so only its release can turn "O'NE" into "O'Ne"; the release of
    // whichever key comes next does the correcting.
    PressKey(field.Handle(), VK_SHIFT);
    EXPECT_EQ(field.Text(), "O'Ne");
}

// What counts is whether the field was empty at entry, not whether it is empty when typing starts.
// The typed text replaces the whole old text here, and still neither the keys nor the exit
// capitalise it.
TEST_F(ControlEdit, ProperCaseLeavesAFieldThatWasNotEmptyAtEntryAsTyped) {
    Prepare("x", "", TCharCase::ecProperCase);
    SelectAll();
    TypeText(field.Handle(), "o'neil-smith jr.");
    EXPECT_EQ(field.Text(), "o'neil-smith jr.");
    Leave();
    EXPECT_EQ(field.Text(), "o'neil-smith jr.");
}

// The control inserts the clipboard text as it is, and the release of the key filters and converts
// the result. Unlike typed characters, pasted ones are dropped without a beep, so the count at the
// end covers all cases.
TEST_F(ControlEdit, PastingIsCleanedWhenTheKeyIsReleased) {
    struct Case {
        const char* validChars;
        TCharCase charCase;
        const char* clipboard;
        const char* shown;
    } cases[] = {
        {kDigitsAndDash, TCharCase::ecNormal, "12a-3", "12-3"},
        {kLetters, TCharCase::ecNormal, "ab-c d", "ABCD"},
        {"", TCharCase::ecProperCase, "john o'neil", "John O'Neil"},
        {"", TCharCase::ecNormal, "as it is", "as it is"},
    };
    // The clipboard is shared with other processes, so the lock is taken before the first use and
    // kept until the test ends.
    test::ClipboardLock lock;
    for (const Case& c : cases) {
        Prepare("", c.validChars, c.charCase);
        ASSERT_TRUE(test::PutOnClipboard(window.Handle(), c.clipboard));
        PasteKeys();
        EXPECT_EQ(field.Text(), c.shown) << c.clipboard;
        EXPECT_EQ(Selection(), std::make_pair(DWORD(strlen(c.shown)), DWORD(strlen(c.shown)))) << c.clipboard;
    }
    EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(ControlEdit, PasteWithoutAKeyIsCleanedToo) {
    test::ClipboardLock lock;
    Prepare("", kDigitsAndDash, TCharCase::ecNormal);
    ASSERT_TRUE(test::PutOnClipboard(window.Handle(), "12a-3"));
    // No key is released here, so the cleaning cannot depend on a key message. The message is
    // sent, not posted, and the text can be checked as soon as the call returns.
    SendMessageW(field.Handle(), WM_PASTE, 0, 0);  // as the context menu's Paste does
    EXPECT_EQ(field.Text(), "12-3");
}

// The steps build on each other: cut empties the field, undo brings "123" back and the paste uses
// what was cut. The beep counts are running totals. Ctrl+Shift+V carries the same character as
// Ctrl+V, so the state of Shift must decide that it is refused.
TEST_F(ControlEdit, ClipboardShortcutsPassAndOtherControlKeysBeep) {
    test::ClipboardLock lock;
    Prepare("123", "0123456789", TCharCase::ecNormal);
    SelectAll();
    struct Step {
        const char* name;
        UINT key;
        wchar_t character;
        bool shift;
        const char* text;
        int beeps;
    } steps[] = {
        {"Ctrl+C", 'C', 0x03, false, "123", 0},
        {"Ctrl+X", 'X', 0x18, false, "", 0},
        {"Ctrl+Z", 'Z', 0x1A, false, "123", 0},
        {"Ctrl+A", 'A', 0x01, false, "123", 1},
        {"Ctrl+Shift+V", 'V', 0x16, true, "123", 2},
        {"Ctrl+V", 'V', 0x16, false, "123123", 2},
    };
    for (const Step& s : steps) {
        // Puts the caret behind "123" with nothing selected, so that the paste appends and gives
        // "123123" instead of replacing a selection.
        if (s.key == 'V' && !s.shift) SendMessageA(field.Handle(), EM_SETSEL, 3, 3);
        PressKey(field.Handle(), s.key, s.character, true, s.shift);
        EXPECT_EQ(field.Text(), s.text) << s.name;
        EXPECT_EQ(beeps.Count(), s.beeps) << s.name;
        // Checked before the next step, because Ctrl+X puts the same text on the clipboard and
        // would hide a copy that did nothing.
        if (s.key == 'C') {
            EXPECT_EQ(test::ClipboardText(window.Handle()), "123");
        }
    }
}

// Backspace also arrives as a character, 0x08, which is not in the set; the filter has to let it
// through without a beep.
TEST_F(ControlEdit, BackspacePassesInAFilteredField) {
    Prepare("12", "0123456789", TCharCase::ecNormal);
    SendMessageA(field.Handle(), EM_SETSEL, 2, 2);
    PressKey(field.Handle(), VK_BACK, L'\b');
    EXPECT_EQ(field.Text(), "1");
    EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(ControlEdit, EscapeRestoresTheTextAtEntry) {
    struct Case {
        const char* validChars;
        TCharCase charCase;
        const char* atEntry;
        const char* typed;
    } cases[] = {
        {"", TCharCase::ecNormal, "Original", "changed"},
        {"0123456789", TCharCase::ecNormal, "123", "45"},
        {"", TCharCase::ecProperCase, "", "new text"},
        {kLetters, TCharCase::ecUpperCase, "ABC", "xyz"},
    };
    for (const Case& c : cases) {
        Prepare(c.atEntry, c.validChars, c.charCase);
        // The kept text belongs to the class, not to one field, so it is the text of the field
        // entered last.
        EXPECT_EQ(TKDWEdit::TextAtEntry(), c.atEntry);
        SelectAll();
        TypeText(field.Handle(), c.typed);
        // Without a real change before it, the check after Escape would pass even if Escape did
        // nothing.
        ASSERT_NE(field.Text(), c.atEntry) << c.typed;
        PressKey(field.Handle(), VK_ESCAPE, 0x1B);
        EXPECT_EQ(field.Text(), c.atEntry) << c.typed;
    }
    // Escape's own character 0x1B is not in the digit or letter sets either, yet it must not beep.
    EXPECT_EQ(beeps.Count(), 0);
}

// Tabs and control characters such as 0x01 are trimmed like spaces, at both ends only. The
// accented row guards bytes above 0x7F, which are negative where char is signed and would be lost
// in a plain comparison with the space. The "x" row is trimmed but not capitalised, as the field
// was not empty at entry.
TEST_F(ControlEdit, LeavingTrimsTheText) {
    struct Case {
        TCharCase charCase;
        const char* atEntry;
        const char* edited;
        const char* left;
    } cases[] = {
        {TCharCase::ecNormal, "", "  Jane Doe \t", "Jane Doe"},
        {TCharCase::ecProperCase, "", "  john smith ", "John Smith"},
        {TCharCase::ecProperCase, "x", "  john smith ", "john smith"},
        {TCharCase::ecUpperCase, "", "\t ABC \x01", "ABC"},
        {TCharCase::ecNormal, "", "  \xC9l\xE8ve  ", "\xC9l\xE8ve"},
        {TCharCase::ecNormal, "", "   ", ""},
    };
    for (const Case& c : cases) {
        Prepare(c.atEntry, "", c.charCase);
        // Set after the entry, so the text kept at entry stays that of the row and the exit
        // routine meets the padded text.
        field.SetText(c.edited);
        Leave();
        EXPECT_EQ(field.Text(), c.left) << CaseName(c.charCase) << " \"" << c.edited << "\"";
    }
}

// The text kept at entry may be a card number: it goes when the field is left, whatever exit
// routine the field has.
TEST_F(ControlEdit, LeavingForgetsTheTextAtEntry) {
    // The built-in routine has to come first, because OnExit stays assigned once it is set. The
    // empty handler shows that the forgetting is not part of the routine it replaces.
    for (const bool ownExit : {false, true}) {
        if (ownExit) field.OnExit = [](TKDWEdit&) {};
        Prepare("4111222233334444", "0123456789", TCharCase::ecNormal);
        EXPECT_EQ(TKDWEdit::TextAtEntry(), "4111222233334444");
        Leave();
        EXPECT_EQ(TKDWEdit::TextAtEntry(), "") << (ownExit ? "own exit routine" : "built-in exit routine");
    }
}

TEST_F(ControlEdit, OwnHandlersReplaceTheBuiltInRoutines) {
    int enters = 0, exits = 0;
    field.OnEnter = [&](TKDWEdit& sender) {
        EXPECT_EQ(&sender, &field);
        ++enters;
    };
    field.OnExit = [&](TKDWEdit& sender) {
        EXPECT_EQ(&sender, &field);
        ++exits;
    };
    // Gives the other field something to keep at its own entry, which Enter() passes through on
    // the way to the field.
    other.SetText("other's");
    field.SetText("  padded  ");
    Enter();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(TKDWEdit::TextAtEntry(), "") << "the built-in enter routine must not run (leaving the other field "
                                               "emptied the text kept at its entry)";
    Leave();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(field.Text(), "  padded  ") << "the built-in exit routine must not run";
}

TEST_F(ControlEdit, EnteringClearsTheUndoBuffer) {
    Prepare("", "", TCharCase::ecNormal);
    TypeText(field.Handle(), "abc");
    EXPECT_TRUE(SendMessageA(field.Handle(), EM_CANUNDO, 0, 0));
    // Goes out of the field and in again. Undo must not reach back beyond an entry, while the text
    // itself stays and becomes the new text at entry.
    Enter();
    EXPECT_FALSE(SendMessageA(field.Handle(), EM_CANUNDO, 0, 0));
    EXPECT_EQ(TKDWEdit::TextAtEntry(), "abc");
}

TEST_F(ControlEdit, OnChangeFollowsTheText) {
    Prepare("", "", TCharCase::ecNormal);
    int changes = 0;
    // Assigned after Prepare(), whose own text changes would otherwise be counted.
    field.OnChange = [&](TKDWEdit& sender) {
        EXPECT_EQ(&sender, &field);
        ++changes;
    };
    TypeText(field.Handle(), "ab");
    // One change for each key: a release that finds nothing to correct must not write the text
    // again, as that would raise another notification.
    EXPECT_EQ(changes, 2);
    field.SetText("xyz");
    EXPECT_EQ(changes, 3);
    // The window's own procedure still gets the notification.
    EXPECT_FALSE(window.commands.empty());
    EXPECT_EQ(window.commands.back().code, EN_CHANGE);
}

// A new set is stored in capitals and applied at once: "ab12-c3" becomes "123" under the digits,
// then "3" under "3ABC". An empty set lifts the filter but does not bring removed characters back.
TEST_F(ControlEdit, SettingValidCharsFiltersTheCurrentText) {
    struct Step {
        const char* set;
        const char* stored;
        const char* text;
        DWORD caret;
    } steps[] = {
        {"0123456789", "0123456789", "123", 3},
        {"0123456789", "0123456789", "123", 3},  // unchanged: nothing happens
        {"3abc", "3ABC", "3", 1},
        {"", "", "3", 1},
    };
    Prepare("ab12-c3", "", TCharCase::ecNormal);
    // Behind the last of the seven characters, a position the filtered text no longer has; the
    // caret must follow to its new end.
    SendMessageA(field.Handle(), EM_SETSEL, 7, 7);
    for (const Step& s : steps) {
        field.SetValidChars(s.set);
        EXPECT_EQ(field.ValidChars(), s.stored) << s.set;
        EXPECT_EQ(field.Text(), s.text) << s.set;
        EXPECT_EQ(Selection().first, s.caret) << s.set;
    }
}

// Upper and lower case have an edit style that makes the control convert by itself. Proper case
// has none, so its style bits stay 0 and the conversion is left to the class.
TEST_F(ControlEdit, SettingCharCaseConvertsTheTextAndSetsTheStyle) {
    struct Case {
        TCharCase charCase;
        const char* text;
        LONG_PTR style;
    } cases[] = {
        {TCharCase::ecProperCase, "Mixed Case-X", 0},
        {TCharCase::ecUpperCase, "MIXED CASE-X", ES_UPPERCASE},
        {TCharCase::ecLowerCase, "mixed case-x", ES_LOWERCASE},
        {TCharCase::ecNormal, "mIXED cASE-x", 0},
    };
    for (const Case& c : cases) {
        // Back to normal before the text is set, or the style of the previous case would convert
        // the mixed text on its way in.
        field.SetCharCase(TCharCase::ecNormal);
        field.SetText("mIXED cASE-x");
        field.SetCharCase(c.charCase);
        EXPECT_EQ(field.CharCase(), c.charCase);
        EXPECT_EQ(field.Text(), c.text) << CaseName(c.charCase);
        EXPECT_EQ(GetWindowLongPtrA(field.Handle(), GWL_STYLE) & (ES_UPPERCASE | ES_LOWERCASE), c.style)
            << CaseName(c.charCase);
    }
    field.SetCharCase(TCharCase::ecUpperCase);
    field.SetText("given text");
    EXPECT_EQ(field.Text(), "GIVEN TEXT") << "the control converts the text it is given";
}

// An object destroys the window it created. If the window goes first, the object stays usable: no
// handle, empty text, and settings that are merely stored.
TEST_F(ControlEdit, CreatedFieldsGoWithTheirObjectAndSurviveTheirWindow) {
    HWND hwnd = nullptr;
    {
        TKDWEdit temporary;
        ASSERT_TRUE(temporary.Create(window.Handle(), 20, 10, 80, 100, 24));
        hwnd = temporary.Handle();
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_FALSE(temporary.Create(window.Handle(), 21, 10, 80, 100, 24)) << "one window per object";
    }
    EXPECT_FALSE(IsWindow(hwnd));

    TKDWEdit shortLived;
    ASSERT_TRUE(shortLived.Create(window.Handle(), 22, 10, 80, 100, 24));
    DestroyWindow(shortLived.Handle());
    EXPECT_EQ(shortLived.Handle(), nullptr);
    EXPECT_EQ(shortLived.Text(), "");
    shortLived.SetValidChars("12");  // no window: only stored
    EXPECT_EQ(shortLived.ValidChars(), "12");
}

// An attached control is only borrowed: filter, Escape and trimming work as in a created field,
// but the object's end returns the control instead of destroying it.
TEST(ControlEditDialog, AttachesToADialogControl) {
    test::TestDialog dialog;
    ASSERT_TRUE(dialog.Handle());
    test::BeepCounter beeps;
    HWND edit = dialog.Item(test::kDialogEdit);
    {
        TKDWEdit field;
        ASSERT_TRUE(field.Attach(edit));
        EXPECT_FALSE(field.Attach(edit));
        field.SetValidChars(std::string(kLetters) + " ");
        EXPECT_EQ(field.Text(), "EXISTING");
        SetFocus(edit);
        Pump();
        EXPECT_EQ(TKDWEdit::TextAtEntry(), "EXISTING");
        SendMessageA(edit, EM_SETSEL, 8, 8);
        // The space and both letters are in the set and the 1 is not, hence " AB" and a single
        // beep.
        TypeText(edit, " ab1");
        EXPECT_EQ(field.Text(), "EXISTING AB");
        EXPECT_EQ(beeps.Count(), 1);
        PressKey(edit, VK_ESCAPE, 0x1B);
        EXPECT_EQ(field.Text(), "EXISTING");
        field.SetText("  EXISTING  ");
        SetFocus(dialog.Item(test::kDialogOther));
        Pump();
        EXPECT_EQ(field.Text(), "EXISTING");
    }
    // Given back: a plain edit again, still there.
    ASSERT_TRUE(IsWindow(edit));
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 8, 8);
    // Both characters test the return: the 1 would have been refused with a beep.
    TypeText(edit, "1 ");
    EXPECT_EQ(test::WindowText(edit), "EXISTING1 ");
    EXPECT_EQ(beeps.Count(), 1);
}

}  // namespace
}  // namespace kdw

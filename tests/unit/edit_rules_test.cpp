// Text rules of the validating edit field and the last-lines test of the scroll-reporting memo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/edit_keys.h"
#include "controls/edit_rules.h"
#include "controls/memo_scroll.h"

namespace kdw {
namespace {

// Sets are written in upper case because a character's upper-case form is looked up in them. With
// kLetters a typed "n" is therefore accepted, and filtering writes it back as "N".
constexpr std::string_view kDigitsAndDash = "1234567890-";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(EditRules, SeparatorsAreExactlyTheListedCharacters) {
    // The list is spelled out again here instead of being taken from the code under test. Colon,
    // underscore, tilde, caret, backquote and tab are absent, and the ProperCase rows depend on
    // that.
    const std::string listed = " !\"#$%&'()*+,-./;<=>?@[\\]{|}";
    // All 256 byte values are tried. Where char is signed, codes from 128 up arrive as negative
    // values, which the function must handle too. Code 0 is expected to be no separator, since
    // find does not count the string's terminator.
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        EXPECT_EQ(IsWordSeparator(c), listed.find(c) != std::string::npos) << "character code " << code;
    }
}

// The first character and each one after a separator go to upper case, the other letters to lower
// case. In "mARY-aNN o'BRIEN" the dash, the blank and the apostrophe each start a new word, which
// gives "Mary-Ann O'Brien".
TEST(EditRules, ProperCase) {
    struct Case { std::string in, out; } cases[] = {
        {"o'neil-smith jr.", "O'Neil-Smith Jr."},
        {"JOHN SMITH", "John Smith"},
        {"mARY-aNN o'BRIEN", "Mary-Ann O'Brien"},
        {"", ""},
        {"a", "A"},
        {"  lead", "  Lead"},
        {"3rd street", "3rd Street"},      // digits do not start a word
        {"a1b", "A1b"},
        {"mc:donald", "Mc:donald"},         // nor does a colon
        {"snake_case", "Snake_case"},       // nor an underscore
        {"a~b^c`d", "A~b^c`d"},             // nor characters outside the list
        {"tab\tword", "Tab\tword"},         // nor a tab
        {"x(y)z[w]v{u}t", "X(Y)Z[W]V{U}T"},
        {"a@b.com", "A@B.Com"},
        {"\xC9MILE zola", "\xC9mile Zola"},  // letters above 127 keep their case
        {"jos\xC9 \xE9mile", "Jos\xC9 \xE9mile"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProperCase(c.in), c.out) << c.in;
}

// Each separator stands between "xY" and "Yx", so one row shows both effects: the letters inside a
// word are lowered, and the "Y" after the separator stays a capital because it starts a word.
TEST(EditRules, ProperCaseAfterEverySeparator) {
    for (char sep : std::string(" !\"#$%&'()*+,-./;<=>?@[\\]{|}")) {
        const std::string in = std::string("xY") + sep + "Yx";
        const std::string out = std::string("Xy") + sep + "Yx";
        EXPECT_EQ(ProperCase(in), out) << "separator " << sep;
    }
}

// Storing the set in upper case is what makes the later lookup work, whatever case it was given
// in. Anything beyond 255 characters is cut off: 300 letters leave 255.
TEST(EditRules, ValidCharsAreStoredInUpperCaseAndCapped) {
    EXPECT_EQ(NormaliseValidChars("abc-1z"), "ABC-1Z");
    EXPECT_EQ(NormaliseValidChars(""), "");
    EXPECT_EQ(NormaliseValidChars(std::string(300, 'q')), std::string(255, 'Q'));
}

// Filtering drops each character whose upper-case form is not in the set and writes the rest in
// upper case. With the set "\xE9T" the text "\xE9t\xE9" keeps all three characters and only the
// "t" changes.
TEST(EditRules, Filtering) {
    struct Case { std::string text; std::string_view valid; std::string out; } cases[] = {
        {"12a-3", kDigitsAndDash, "12-3"},
        {"ny", kLetters, "NY"},
        {"n y!", kLetters, "NY"},
        {"Mixed 123", "", "Mixed 123"},                   // no set: untouched, not even upper-cased
        {"\xE9t\xE9", kLetters, "T"},                      // letters above 127 are not a-z
        {"\xE9t\xE9", "\xE9T", "\xE9T\xE9"},
        {"", kDigitsAndDash, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterValidChars(c.text, c.valid), c.out) << c.text;
    EXPECT_TRUE(IsValidChar('q', "Q"));
    EXPECT_FALSE(IsValidChar('q', "q"));  // the set is compared with the upper-case form
    // An empty set means no restriction, so even the zero character is valid.
    EXPECT_TRUE(IsValidChar('\0', ""));
}

// The new position is the number of kept characters before the old one, so the caret stays beside
// the same text. In "12a-3" position 3 lies after "12a", of which two characters remain, giving 2.
// Position 99 is treated as the end and gives 4.
TEST(EditRules, PositionsFollowTheFilter) {
    struct Case { std::string text; std::size_t position, out; } cases[] = {
        {"12a-3", 5, 4}, {"12a-3", 2, 2}, {"12a-3", 3, 2}, {"12a-3", 0, 0}, {"12a-3", 99, 4}, {"abc", 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FilteredPosition(c.text, c.position, kDigitsAndDash), c.out) << c.text << " @" << c.position;
    // Without a set nothing is dropped, so the position changes only when it lies past the end: 9
    // in "abc" becomes 3.
    EXPECT_EQ(FilteredPosition("abc", 2, ""), 2u);
    EXPECT_EQ(FilteredPosition("abc", 9, ""), 3u);
}

// Characters up to and including the blank are removed at both ends, while those inside the text
// stay. Codes such as \xA0 must be compared as unsigned; as negative char values they would count
// as below the blank and be trimmed.
TEST(EditRules, TrimsBlanksAndControlCharacters) {
    struct Case { std::string in, out; } cases[] = {
        {"  John Smith  ", "John Smith"},
        {"\t\r\n John\x01\x1f", "John"},
        {"   ", ""},
        {"", ""},
        {" a  b ", "a  b"},
        {"\xE9l\xE8ve ", "\xE9l\xE8ve"},  // letters above 127 are no control characters
        {"\xA0x\xA0", "\xA0x\xA0"},
        {"\x7f", "\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimBlanksAndControls(c.in), c.out) << c.in;
}

TEST(EditRules, EntryTextKeepsTheFirst255Characters) {
    EXPECT_EQ(EntryText("abc"), "abc");
    // The text is 257 characters long, and the "b" is the 255th, so the cut must fall directly
    // after it.
    EXPECT_EQ(EntryText(std::string(254, 'a') + "bcd"), std::string(254, 'a') + "b");
}

// Only V, C, X and Z with Ctrl alone count. Adding Shift or Alt makes it a different key
// combination, and Ctrl+A and Ctrl+Y are not in the set.
TEST(EditKeys, ClipboardShortcuts) {
    struct Case { int key; bool ctrl, shift, alt, shortcut; } cases[] = {
        {'V', true, false, false, true},  {'C', true, false, false, true},  {'X', true, false, false, true},
        {'Z', true, false, false, true},  {'A', true, false, false, false}, {'V', false, false, false, false},
        {'V', true, true, false, false},  {'V', true, false, true, false},  {'Y', true, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClipboardShortcut(c.key, c.ctrl, c.shift, c.alt), c.shortcut)
            << static_cast<char>(c.key) << " ctrl " << c.ctrl << " shift " << c.shift << " alt " << c.alt;
}

// Escape restores the entry text before any filter applies. Backspace passes any set, but another
// control character passes a set only while a shortcut is down. Proper case raises a letter at the
// start or after a separator, and only if the field was empty on entry: after "O'" an "n" becomes
// "N", after "O'N" an "e" stays.
TEST(EditKeys, KeyPressDecisions) {
    using A = KeyPressAction;
    const auto P = TCharCase::ecProperCase;
    const auto N = TCharCase::ecNormal;
    struct Case {
        char key;
        std::string text;
        std::size_t caret;
        std::string_view valid;
        TCharCase charCase;
        bool entryEmpty, shortcut;
        A action;
        char out;
    } cases[] = {
        {'a', "12", 2, kDigitsAndDash, N, true, false, A::Refuse, 'a'},
        {'5', "12", 2, kDigitsAndDash, N, true, false, A::Pass, '5'},
        {'-', "12", 2, kDigitsAndDash, N, true, false, A::Pass, '-'},
        {'\b', "12", 2, kDigitsAndDash, N, true, false, A::Pass, '\b'},
        {'\x16', "12", 2, kDigitsAndDash, N, true, true, A::Pass, '\x16'},    // Ctrl+V after its key down
        {'\x16', "12", 2, kDigitsAndDash, N, true, false, A::Refuse, '\x16'},
        {'\x16', "12", 2, "", N, true, false, A::Pass, '\x16'},
        {'\r', "12", 2, kDigitsAndDash, N, true, false, A::Refuse, '\r'},
        {'\x1b', "12", 2, kDigitsAndDash, N, false, true, A::RestoreEntryText, '\x1b'},
        {'\x1b', "", 0, "", P, true, false, A::RestoreEntryText, '\x1b'},
        {'n', "", 0, kLetters, TCharCase::ecUpperCase, true, false, A::Pass, 'n'},  // the control upper-cases it
        {'o', "", 0, "", P, true, false, A::Pass, 'O'},
        {'n', "O'", 2, "", P, true, false, A::Pass, 'N'},
        {'e', "O'N", 3, "", P, true, false, A::Pass, 'e'},
        {'j', "Smith ", 6, "", P, true, false, A::Pass, 'J'},
        {'x', "a:", 2, "", P, true, false, A::Pass, 'x'},
        {'x', "ab", 1, "", P, true, false, A::Pass, 'x'},   // caret inside a word
        {'x', "a-b", 2, "", P, true, false, A::Pass, 'X'},  // caret after the dash, mid-text
        {'x', "ab", 9, "", P, true, false, A::Pass, 'x'},   // a caret past the end counts as the end
        {'1', "", 0, "", P, true, false, A::Pass, '1'},
        {'\xE9', "", 0, "", P, true, false, A::Pass, '\xE9'},
        {'o', "", 0, "", P, false, false, A::Pass, 'o'},   // not empty at entry: as typed
        {'o', "", 0, "", N, true, false, A::Pass, 'o'},
        {'o', "", 0, kLetters, P, true, false, A::Pass, 'O'},
        {'1', "", 0, kLetters, P, true, false, A::Refuse, '1'},
    };
    for (const Case& c : cases) {
        KeyPressContext context;
        context.text = c.text;
        context.caret = c.caret;
        context.validChars = c.valid;
        context.charCase = c.charCase;
        context.entryTextEmpty = c.entryEmpty;
        context.shortcutDown = c.shortcut;
        const KeyPressDecision d = DecideKeyPress(c.key, context);
        // The cast to unsigned char prints a code such as \xE9 as 233 instead of a negative
        // number.
        EXPECT_EQ(d.action, c.action) << "key " << int(static_cast<unsigned char>(c.key)) << " text \"" << c.text << "\"";
        // The resulting key matters only when it is passed on, so the last column of the Refuse
        // and RestoreEntryText rows is not compared.
        if (d.action == A::Pass) {
            EXPECT_EQ(d.key, c.out) << "key " << c.key << " text \"" << c.text << "\"";
        }
    }
}

// Types a text key by key as the field does: decide the key press, insert at the caret, clean the
// text when the key is released.
struct Typed {
    std::string text;
    int refused = 0;
};

// entryEmpty stays the same for the whole sequence, since it describes the text when the field was
// entered and not what has been typed since.
Typed TypeInto(std::string_view keys, std::string_view validChars, TCharCase charCase, bool entryEmpty) {
    Typed typed;
    std::size_t caret = 0;
    for (char key : keys) {
        KeyPressContext context;
        context.text = typed.text;
        context.caret = caret;
        context.validChars = validChars;
        context.charCase = charCase;
        context.entryTextEmpty = entryEmpty;
        const KeyPressDecision d = DecideKeyPress(key, context);
        // A refused key leaves text and caret alone and is counted. Escape would fall through both
        // branches without effect, so this helper does not suit sequences that contain it.
        if (d.action == KeyPressAction::Refuse) {
            ++typed.refused;
        } else if (d.action == KeyPressAction::Pass) {
            char c = d.key;
            // This stands in for the edit control, which raises letters itself in an upper-case
            // field; DecideKeyPress passes them unchanged. Lower and upper case lie 32 codes
            // apart, so "n" (110) becomes "N" (78).
            if (charCase == TCharCase::ecUpperCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            // The character goes in at the old caret and the caret then moves past it.
            typed.text.insert(caret++, 1, c);
        }
        // Cleaning runs after each key, refused ones included, and the next decision sees the
        // cleaned text. Start and end of the selection are equal because typing leaves a plain
        // caret, so selEnd alone carries it on.
        const EditContent clean = CleanEditContent({typed.text, caret, caret}, charCase, entryEmpty, validChars);
        typed.text = clean.text;
        caret = clean.selEnd;
    }
    return typed;
}

// The last row shows the two rules meeting: proper case passes "b" in lower case, but cleaning
// with a letter set raises it, so "ab1" ends as "AB" with the digit refused.
TEST(EditKeys, TypingSequences) {
    const auto P = TCharCase::ecProperCase;
    struct Case {
        std::string keys;
        std::string_view valid;
        TCharCase charCase;
        bool entryEmpty;
        std::string text;
        int refused;
    } cases[] = {
        {"12a-3", kDigitsAndDash, TCharCase::ecNormal, true, "12-3", 1},
        {"ny", kLetters, TCharCase::ecUpperCase, true, "NY", 0},
        {"ny", kLetters, TCharCase::ecNormal, true, "NY", 0},  // released keys upper-case the text
        {"o'neil-smith jr.", "", P, true, "O'Neil-Smith Jr.", 0},
        {"o'neil-smith jr.", "", P, false, "o'neil-smith jr.", 0},
        {"JOHN", "", P, true, "John", 0},
        {"ab1", kLetters, P, true, "AB", 1},
    };
    for (const Case& c : cases) {
        const Typed typed = TypeInto(c.keys, c.valid, c.charCase, c.entryEmpty);
        EXPECT_EQ(typed.text, c.text) << c.keys;
        EXPECT_EQ(typed.refused, c.refused) << c.keys;
    }
}

// Each end of the selection is moved by the number of kept characters before it. In "a1b2" the
// selection 1 to 3 covers "1b"; nothing is kept before position 1 and one character before
// position 3, so it becomes 0 to 1 and still covers the "1". Filtering applies even if the field
// was not empty on entry; proper case does not.
TEST(EditKeys, CleaningKeepsTheSelectionOnTheSameCharacters) {
    struct Case {
        EditContent in;
        std::string_view valid;
        TCharCase charCase;
        bool entryEmpty;
        EditContent out;
    } cases[] = {
        {{"12a-3", 5, 5}, kDigitsAndDash, TCharCase::ecNormal, true, {"12-3", 4, 4}},  // pasted
        {{"a1b2", 1, 3}, kDigitsAndDash, TCharCase::ecNormal, true, {"12", 0, 1}},
        {{"john smith", 4, 4}, "", TCharCase::ecProperCase, true, {"John Smith", 4, 4}},
        {{"john smith", 4, 4}, "", TCharCase::ecProperCase, false, {"john smith", 4, 4}},
        {{"john", 0, 4}, kLetters, TCharCase::ecNormal, false, {"JOHN", 0, 4}},
        {{"abc", 1, 2}, "", TCharCase::ecNormal, true, {"abc", 1, 2}},
    };
    for (const Case& c : cases) {
        const EditContent out = CleanEditContent(c.in, c.charCase, c.entryEmpty, c.valid);
        EXPECT_EQ(out.text, c.out.text) << c.in.text;
        EXPECT_EQ(out.selStart, c.out.selStart) << c.in.text;
        EXPECT_EQ(out.selEnd, c.out.selEnd) << c.in.text;
    }
}

// Leaving the field trims the text in every case, but proper case is again applied only if the
// field was empty on entry. Text that was already there keeps its capitals as they were.
TEST(EditKeys, TextOnExit) {
    struct Case { std::string in; TCharCase charCase; bool entryEmpty; std::string out; } cases[] = {
        {"  john smith  ", TCharCase::ecProperCase, true, "John Smith"},
        {"  john smith  ", TCharCase::ecProperCase, false, "john smith"},
        {"  john smith  ", TCharCase::ecNormal, true, "john smith"},
        {"\tJOHN\r\n", TCharCase::ecUpperCase, true, "JOHN"},
        {"", TCharCase::ecProperCase, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOnExit(c.in, c.charCase, c.entryEmpty), c.out) << c.in;
}

// The rows fit this rule: the position plus the larger of 13 and the page less one must reach the
// maximum. With a page of 30, position 70 gives 70 + 29 = 99 and counts, while 69 gives 98 and
// does not.
TEST(MemoScroll, LastLinesInView) {
    struct Case { VerticalScroll scroll; bool inView; } cases[] = {
        {{0, 99, 14}, false},
        {{85, 99, 14}, false},
        {{86, 99, 14}, true},   // position + 13 reaches the maximum
        {{99, 99, 1}, true},
        {{70, 99, 30}, true},   // a tall field: the last line is inside the page
        {{69, 99, 30}, false},
        {{0, 10, 5}, true},     // a short text counts as seen at once
        {{0, 0, 0}, true},
        {{40, 99, 0}, false},   // no page known: only the 13-line reach counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastLinesInView(c.scroll), c.inView)
            << c.scroll.position << "/" << c.scroll.maximum << " page " << c.scroll.page;
}

// Lines are numbered from zero, so 100 lines give a maximum of 99. An empty text must give 0 and
// not -1, the same as a single line.
TEST(MemoScroll, ScrollFromLineNumbers) {
    struct Case { int first, count, visible; VerticalScroll out; } cases[] = {
        {86, 100, 14, {86, 99, 14}}, {0, 1, 10, {0, 0, 10}}, {0, 0, 10, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        // The first row's result is also a row of the test above, where it counts as in view, so
        // line numbers and scroll values are tied together.
        const VerticalScroll s = ScrollFromLines(c.first, c.count, c.visible);
        EXPECT_EQ(s.position, c.out.position);
        EXPECT_EQ(s.maximum, c.out.maximum);
        EXPECT_EQ(s.page, c.out.page);
    }
}

}  // namespace
}  // namespace kdw

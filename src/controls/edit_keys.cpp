// Keyboard decisions and text clean-up of the validating edit field.
#include "controls/edit_keys.h"

namespace kdw {

// Decides what a typed character does to the field and cleans the text afterwards. DecideKeyPress
// judges one character before it goes in, CleanEditContent reworks the whole text with its
// selection, and TextOnExit gives the trimmed form.
bool IsClipboardShortcut(int key, bool ctrl, bool shift, bool alt) {
    return ctrl && !shift && !alt && (key == 'V' || key == 'C' || key == 'X' || key == 'Z');
}

KeyPressDecision DecideKeyPress(char key, const KeyPressContext& context) {
    if (key == kEscapeChar) return {KeyPressAction::RestoreEntryText, key};
    // Tested before the character set, which would refuse a backspace or a shortcut's control
    // character it does not contain.
    if (key == kBackspaceChar || context.shortcutDown) return {KeyPressAction::Pass, key};
    if (!IsValidChar(key, context.validChars)) return {KeyPressAction::Refuse, key};
    if (context.charCase == TCharCase::ecProperCase && context.entryTextEmpty) {
        // A caret beyond the text counts as its end, which keeps the look-back at caret - 1 inside
        // the text.
        const std::size_t caret = context.caret < context.text.size() ? context.caret : context.text.size();
        if (caret == 0 || IsWordSeparator(context.text[caret - 1]))
            if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    }
    return {KeyPressAction::Pass, key};
}

EditContent CleanEditContent(const EditContent& content, TCharCase charCase, bool entryTextEmpty,
                             std::string_view validChars) {
    std::string text = content.text;
    // Proper case changes letters but not the length, so the selection offsets still fit this text
    // below.
    if (charCase == TCharCase::ecProperCase && entryTextEmpty) text = ProperCase(text);
    EditContent out;
    out.text = FilterValidChars(text, validChars);
    out.selStart = FilteredPosition(text, content.selStart, validChars);
    out.selEnd = FilteredPosition(text, content.selEnd, validChars);
    return out;
}

std::string TextOnExit(std::string_view text, TCharCase charCase, bool entryTextEmpty) {
    std::string out = TrimBlanksAndControls(text);
    // Trimming comes first because a tab is no word separator: an "abc" behind a leading tab would
    // otherwise stay in lower case.
    if (charCase == TCharCase::ecProperCase && entryTextEmpty) out = ProperCase(out);
    return out;
}

}  // namespace kdw

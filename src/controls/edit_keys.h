// Keyboard decisions of the validating edit field, made without a window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "controls/edit_rules.h"

namespace kdw {

inline constexpr char kBackspaceChar = '\b';
inline constexpr char kEscapeChar = '\x1b';

// Ctrl+V, C, X or Z with neither Shift nor Alt: the clipboard and undo shortcuts, whose control
// characters must reach the edit control. `key` is the key's letter in upper case.
bool IsClipboardShortcut(int key, bool ctrl, bool shift, bool alt);

// What the field knows when a character is typed.
struct KeyPressContext {
    std::string_view text;             // the text before the character goes in
    std::size_t caret = 0;             // start of the selection: where the character goes
    std::string_view validChars;       // normalised (upper case); empty allows everything
    TCharCase charCase = TCharCase::ecNormal;
    bool entryTextEmpty = false;       // the field was empty when it received the focus
    bool shortcutDown = false;         // the last key down was a clipboard shortcut
};

enum class KeyPressAction {
    Pass,              // let `key` through (possibly changed to upper case)
    RestoreEntryText,  // Escape: the text goes back to the text at entry; the key is dropped
    Refuse,            // beep and drop the key
};

struct KeyPressDecision {
    KeyPressAction action = KeyPressAction::Pass;
    char key = 0;
};

KeyPressDecision DecideKeyPress(char key, const KeyPressContext& context);

// The text and selection after a key is released (and after a paste): proper case for a field
// that was empty at entry, then the ValidChars filter, with the selection kept on the same
// characters.
struct EditContent {
    std::string text;
    std::size_t selStart = 0;
    std::size_t selEnd = 0;
};

EditContent CleanEditContent(const EditContent& content, TCharCase charCase, bool entryTextEmpty,
                             std::string_view validChars);

// The text the built-in exit routine leaves: trimmed, then proper case for a field that was empty
// at entry.
std::string TextOnExit(std::string_view text, TCharCase charCase, bool entryTextEmpty);

}  // namespace kdw

// The validating edit field: comctl32 subclasses of the EDIT (keys, focus) and its parent (EN_CHANGE).
#include "win/ui/kdw_edit.h"

#include <commctrl.h>

#include "common/secure_wipe.h"
#include "controls/edit_keys.h"
#include "win/ui/window_text.h"

namespace kdw {

namespace {

void DefaultBeep() { MessageBeep(0); }

BeepFunction g_beep = DefaultBeep;

// One buffer for all fields: only the focused field's entry text matters. It is wiped when the
// field is left, so that a card number typed there does not stay in memory.
std::string& EntryBuffer() {
    static std::string buffer;
    return buffer;
}

bool KeyHeld(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// The ANSI character of a typed UTF-16 unit, when it has exactly one.
bool AnsiChar(wchar_t wide, char& ansi) {
    char bytes[4] = {0};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, 0, &wide, 1, bytes, sizeof bytes, nullptr, &usedDefault);
    ansi = bytes[0];
    return n == 1 && !usedDefault;
}

// The letters as the control's own case style would show them.
std::string InControlCase(std::string text, TCharCase charCase) {
    if (text.empty()) return text;
    if (charCase == TCharCase::ecUpperCase) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    if (charCase == TCharCase::ecLowerCase) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

BeepFunction SetEditBeep(BeepFunction beep) {
    BeepFunction previous = g_beep;
    g_beep = beep ? beep : DefaultBeep;
    return previous;
}

const std::string& TKDWEdit::TextAtEntry() { return EntryBuffer(); }

TKDWEdit::TKDWEdit() : TSubclassedControl(ParentHook::IfAny) {
    OnEnter = [](TKDWEdit& sender) { sender.StandardEnter(); };
    OnExit = [](TKDWEdit& sender) { sender.StandardExit(); };
}

bool TKDWEdit::Create(HWND parent, int id, int x, int y, int width, int height) {
    return CreateControl(parent, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id,
                         RECT{x, y, x + width, y + height});
}

std::string TKDWEdit::Text() const { return WindowTextOf(Handle()); }

void TKDWEdit::SetText(std::string_view text) {
    if (Handle()) SetWindowTextA(Handle(), std::string(text).c_str());
}

void TKDWEdit::SetCharCase(TCharCase charCase) {
    charCase_ = charCase;
    if (!Handle()) return;
    ApplyCaseStyle();
    // A changed case style alone leaves the text as it is: convert what the control holds.
    DWORD selStart = 0, selEnd = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const std::string text = Text();
    const std::string cased = charCase == TCharCase::ecProperCase ? ProperCase(text) : InControlCase(text, charCase);
    if (cased != text) ReplaceText(cased, selStart, selEnd);
}

void TKDWEdit::SetValidChars(std::string_view chars) {
    std::string normalised = NormaliseValidChars(chars);
    if (normalised == validChars_) return;
    validChars_ = std::move(normalised);
    if (!Handle()) return;
    DWORD selStart = 0, selEnd = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const std::string text = Text();
    const std::string filtered = InControlCase(FilterValidChars(text, validChars_), charCase_);
    if (filtered != text)
        ReplaceText(filtered, FilteredPosition(text, selStart, validChars_), FilteredPosition(text, selEnd, validChars_));
}

void TKDWEdit::StandardEnter() {
    EntryBuffer() = EntryText(Text());
    if (Handle()) SendMessageA(Handle(), EM_EMPTYUNDOBUFFER, 0, 0);
}

void TKDWEdit::StandardExit() {
    if (!Handle()) return;
    const std::string text = Text();
    const std::string trimmed = TextOnExit(text, charCase_, TextAtEntry().empty());
    if (trimmed != text) SetWindowTextA(Handle(), trimmed.c_str());
}

void TKDWEdit::ApplyCaseStyle() {
    LONG_PTR style = GetWindowLongPtrA(Handle(), GWL_STYLE) & ~static_cast<LONG_PTR>(ES_UPPERCASE | ES_LOWERCASE);
    if (charCase_ == TCharCase::ecUpperCase) style |= ES_UPPERCASE;
    if (charCase_ == TCharCase::ecLowerCase) style |= ES_LOWERCASE;
    SetWindowLongPtrA(Handle(), GWL_STYLE, style);
}

void TKDWEdit::ReplaceText(const std::string& text, std::size_t selStart, std::size_t selEnd) {
    SetWindowTextA(Handle(), text.c_str());
    SendMessageA(Handle(), EM_SETSEL, selStart, static_cast<LPARAM>(selEnd));
}

// After a released key or a paste: proper case for a field empty at entry, then the ValidChars
// filter, keeping the selection on the same characters.
void TKDWEdit::CleanText() {
    DWORD selStart = 0, selEnd = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const EditContent before{Text(), selStart, selEnd};
    const EditContent after = CleanEditContent(before, charCase_, TextAtEntry().empty(), validChars_);
    // In a lower-case field the filter's capitals would only be turned back by the control: a
    // text that the control shows the same way is left alone (and keeps its undo step).
    if (InControlCase(after.text, charCase_) != before.text) ReplaceText(after.text, after.selStart, after.selEnd);
}

LRESULT TKDWEdit::KeyPress(WPARAM wParam, LPARAM lParam) {
    // A comctl32 subclass procedure receives the Unicode form of every message.
    char key = 0;
    const bool ansi = AnsiChar(static_cast<wchar_t>(wParam), key);
    DWORD caret = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
    const std::string text = Text();
    KeyPressContext context;
    context.text = text;
    context.caret = caret;
    context.validChars = validChars_;
    context.charCase = charCase_;
    context.entryTextEmpty = TextAtEntry().empty();
    context.shortcutDown = shortcutDown_;
    if (!ansi) {
        // No ANSI form: such a character is in no ValidChars set and is no letter a-z.
        if (!validChars_.empty() && !shortcutDown_) {
            g_beep();
            return 0;
        }
        return DefaultProc(WM_CHAR, wParam, lParam);
    }
    const KeyPressDecision decision = DecideKeyPress(key, context);
    switch (decision.action) {
        case KeyPressAction::RestoreEntryText:
            SetWindowTextA(Handle(), TextAtEntry().c_str());
            return 0;
        case KeyPressAction::Refuse:
            g_beep();
            return 0;
        case KeyPressAction::Pass:
            break;
    }
    if (decision.key != key) wParam = static_cast<unsigned char>(decision.key);  // a-z to A-Z only
    return DefaultProc(WM_CHAR, wParam, lParam);
}

bool TKDWEdit::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SETFOCUS:
            result = DefaultProc(message, wParam, lParam);
            if (OnEnter) OnEnter(*this);
            return true;
        case WM_KILLFOCUS:
            result = DefaultProc(message, wParam, lParam);
            if (OnExit) OnExit(*this);
            SecureWipe(EntryBuffer());
            return true;
        case WM_KEYDOWN:
            shortcutDown_ =
                IsClipboardShortcut(static_cast<int>(wParam), KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT), KeyHeld(VK_MENU));
            return false;
        case WM_CHAR:
            result = KeyPress(wParam, lParam);
            return true;
        case WM_GETDLGCODE: {
            // In a dialog, Escape would close it (or be dropped) before reaching the field; the
            // field takes it to put back its text from entry.
            result = DefaultProc(message, wParam, lParam);
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) && key->wParam == VK_ESCAPE)
                result |= DLGC_WANTMESSAGE;
            return true;
        }
        case WM_KEYUP:
        case WM_PASTE:
            // A paste from the context menu has no key to release: it is cleaned at once too.
            result = DefaultProc(message, wParam, lParam);
            if (Handle()) CleanText();
            return true;
        default:
            return false;
    }
}

bool TKDWEdit::ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == Handle() && OnChange)
        OnChange(*this);
    return false;
}

}  // namespace kdw

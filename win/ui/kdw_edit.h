// TKDWEdit: the wizard's validating one-line edit field, a subclassed standard EDIT.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "controls/edit_rules.h"
#include "win/ui/subclassed_control.h"

namespace kdw {

// The default beep of a refused key. Tests replace it to count beeps; returns the one it replaces.
using BeepFunction = void (*)();
BeepFunction SetEditBeep(BeepFunction beep);

// Accepts only the characters of its ValidChars set, keeps a letter case (proper case too), trims
// its text when the focus leaves and puts back the text it had at entry when Escape is pressed.
class TKDWEdit : public TSubclassedControl {
public:
    using Event = std::function<void(TKDWEdit& sender)>;

    // OnEnter and OnExit start as the built-in routines StandardEnter and StandardExit.
    TKDWEdit();

    // Creates the field as a child of `parent` (bordered, tab stop, the parent's font). Attach
    // takes over an existing EDIT, such as a dialog's control; its case style follows CharCase.
    bool Create(HWND parent, int id, int x, int y, int width, int height);

    TCharCase CharCase() const { return charCase_; }
    // ecProperCase sets the normal case style and puts the text in proper case; the other modes
    // are the control's case styles, which also convert the text the control already holds.
    void SetCharCase(TCharCase charCase);

    const std::string& ValidChars() const { return validChars_; }
    // Stored in upper case (at most 255 characters); a changed set filters the current text.
    void SetValidChars(std::string_view chars);

    std::string Text() const;
    void SetText(std::string_view text);

    // Assigning OnEnter or OnExit replaces the built-in routine; OnChange follows EN_CHANGE.
    Event OnEnter;
    Event OnExit;
    Event OnChange;

    // Enter: keeps the text in the shared text-at-entry buffer and clears the undo buffer.
    void StandardEnter();
    // Exit: trims blanks and control characters; proper case for a field empty at entry.
    void StandardExit();

    // The text the focused field had when it received the focus (one buffer for all fields,
    // emptied when the field loses the focus).
    static const std::string& TextAtEntry();

private:
    void Attached() override { ApplyCaseStyle(); }
    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // EN_CHANGE reaches the parent: OnChange.
    bool ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    LRESULT KeyPress(WPARAM wParam, LPARAM lParam);
    void CleanText();
    void ApplyCaseStyle();
    void ReplaceText(const std::string& text, std::size_t selStart, std::size_t selEnd);

    bool shortcutDown_ = false;
    TCharCase charCase_ = TCharCase::ecNormal;
    std::string validChars_;
};

}  // namespace kdw

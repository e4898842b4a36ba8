// TKDWMemo: a read-only memo (a subclassed multi-line EDIT) that reports its scrolling.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "controls/memo_scroll.h"
#include "win/ui/subclassed_control.h"

namespace kdw {

// Reports when it was scrolled and when its last lines are in view; the licence page enables its
// accept button on the latter.
class TKDWMemo : public TSubclassedControl {
public:
    using Event = std::function<void(TKDWMemo& sender)>;

    TKDWMemo() : TSubclassedControl(ParentHook::None) {}

    // Creates the memo as a child of `parent`: read-only, word-wrapped, with a vertical scroll bar.
    // Attach takes over an existing multi-line EDIT (made read-only).
    bool Create(HWND parent, int id, int x, int y, int width, int height);

    std::string Text() const;
    // Lines end in CR LF, as the edit control wants them.
    void SetText(std::string_view text);

    // Both fire after every vertical scroll message, mouse wheel turn and key down: OnScroll
    // always, OnMaxScroll whenever the last lines are in view (again on every such message, so
    // its handler must tolerate repeated calls).
    Event OnScroll;
    Event OnMaxScroll;

    // The vertical scroll state the last-lines test reads: the scroll bar's position, maximum and
    // page, or for a memo without a scroll bar the same worked out from its line numbers.
    VerticalScroll ScrollState() const;

private:
    void Attached() override;
    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Scrolled();
    int VisibleLines() const;
};

}  // namespace kdw

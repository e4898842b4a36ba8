// TKDWMemo: a read-only memo (a subclassed multi-line EDIT) that reports its scrolling.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "controls/memo_scroll.h"

namespace kdw {

// Reports when it was scrolled and when its last lines are in view; the licence page enables its
// accept button on the latter.
class TKDWMemo {
public:
    using Event = std::function<void(TKDWMemo& sender)>;

    TKDWMemo() = default;
    // Gives an attached control back; destroys a control this object created.
    ~TKDWMemo();
    TKDWMemo(const TKDWMemo&) = delete;
    TKDWMemo& operator=(const TKDWMemo&) = delete;

    // Creates the memo as a child of `parent`: read-only, word-wrapped, with a vertical scroll bar.
    bool Create(HWND parent, int id, int x, int y, int width, int height);
    // Takes over an existing multi-line EDIT (made read-only).
    bool Attach(HWND edit);
    void Detach();
    HWND Handle() const { return hwnd_; }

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
    static LRESULT CALLBACK MemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR ref);
    void Scrolled();
    int VisibleLines() const;

    HWND hwnd_ = nullptr;
    bool created_ = false;
};

}  // namespace kdw

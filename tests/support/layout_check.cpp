// Measuring a dialog's showing controls: where they lie and whether their texts fit.
#include "layout_check.h"

#include <algorithm>
#include <climits>

namespace kdw::test {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);

// GetDpiForWindow is looked up once at run time, so the program also loads on a user32.dll that
// lacks it. Where it is missing, or answers 0, the screen's DPI stands in.
int DpiOf(HWND window) {
    static const auto forWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    if (forWindow)
        if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
    return ScreenDpi();
}

// With GetSystemMetricsForDpi the metric is scaled to the DPI passed in; the fallback,
// GetSystemMetrics, takes no DPI, so `dpi` has no effect there.
int Metric(int index, int dpi) {
    static const auto forDpi = reinterpret_cast<GetSystemMetricsForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    return forDpi ? forDpi(index, static_cast<UINT>(dpi)) : GetSystemMetrics(index);
}

std::string TextOf(HWND window) {
    char text[4096] = {0};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char cls[64] = {0};
    GetClassNameA(window, cls, sizeof cls);
    return cls;
}

// Window class names do not depend on case, so "BUTTON" counts as "Button". The whole name must
// match: a control of a class with a longer name is none of the kinds TextProblem measures.
bool Is(const std::string& cls, const char* name) { return lstrcmpiA(cls.c_str(), name) == 0; }

// The number tells controls with the same or no text apart, as in 'OK' (Button 1).
std::string Named(HWND control) {
    return "'" + TextOf(control) + "' (" + ClassOf(control) + " " + std::to_string(GetDlgCtrlID(control)) + ")";
}

// A control's device context with its own font selected, and the text measured in it.
class FontDc {
public:
    // A control that was never given a font answers WM_GETFONT with null. SelectObject then
    // changes nothing, and the context keeps its default system font, which is what such a control
    // draws with.
    explicit FontDc(HWND control) : control_(control), dc_(GetDC(control)) {
        old_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    }
    // The control's font must be out of the context before the context is released. The font still
    // belongs to the control, so it is not deleted here.
    ~FontDc() {
        SelectObject(dc_, old_);
        ReleaseDC(control_, dc_);
    }
    // The text's size on one line ("&" marks the next letter unless `noPrefix`).
    SIZE Line(const std::string& text, bool noPrefix) const {
        // DT_CALCRECT draws nothing; it stretches the empty rectangle to the text's extent, so the
        // start size does not matter here.
        RECT r{0, 0, 0, 0};
        DrawTextA(dc_, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | (noPrefix ? DT_NOPREFIX : 0));
        return {r.right - r.left, r.bottom - r.top};
    }
    // The text wrapped at `width`: its size (wider than `width` where one word is).
    SIZE Wrapped(const std::string& text, int width, bool noPrefix) const {
        // Here the right edge is an input, the width to wrap at, and the bottom grows from 0 by
        // the height of each line.
        RECT r{0, 0, width, 0};
        DrawTextA(dc_, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | (noPrefix ? DT_NOPREFIX : 0));
        return {r.right - r.left, r.bottom - r.top};
    }
    // The height comes from the font and not from a text, so it also serves for an empty control.
    int LineHeight() const {
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc_, &metrics);
        return metrics.tmHeight;
    }

private:
    HWND control_;
    HDC dc_;
    HGDIOBJ old_;
};

// `room` is a client rectangle, whose left and top are 0, so its right and bottom are the width
// and height.
std::string TooSmall(HWND control, SIZE need, const RECT& room) {
    return Named(control) + " needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) + " and has " +
           std::to_string(room.right) + "x" + std::to_string(room.bottom);
}

// Whether the control's text fits it; the problem, or "".
std::string TextProblem(HWND control, int dpi) {
    const std::string cls = ClassOf(control);
    const std::string text = TextOf(control);
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    RECT room;
    GetClientRect(control, &room);
    const FontDc dc(control);
    // The one edge width is used for both directions below.
    const int edge = Metric(SM_CXEDGE, dpi);
    if (Is(cls, "Static")) {
        // Only these four types are measured as running text; icons, bitmaps, frames and the other
        // types pass.
        const LONG_PTR type = style & SS_TYPEMASK;
        if (text.empty() || (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP))
            return "";
        const bool noPrefix = (style & SS_NOPREFIX) != 0;
        // An ellipsis style forces the text onto one line, so it is measured unwrapped: a text
        // that would be shortened with dots is reported.
        const bool wraps = type != SS_LEFTNOWORDWRAP && (style & SS_ELLIPSISMASK) == 0;
        // For example, a text 180 wide in a control 100 wide may wrap to two lines of 13. It then
        // needs a height of 26, and a control 20 high is reported.
        const SIZE need = wraps ? dc.Wrapped(text, room.right, noPrefix) : dc.Line(text, noPrefix);
        if (need.cx > room.right || need.cy > room.bottom) return TooSmall(control, need, room);
        return "";
    }
    if (Is(cls, "Button")) {
        if (text.empty()) return "";
        const LONG_PTR type = style & BS_TYPEMASK;
        // Buttons take "&" as the mark of the access key, so it must not add to the width.
        SIZE need = dc.Line(text, false);
        if (type == BS_GROUPBOX) {
            // The caption sits in the frame's top line, indented from both corners.
            need.cx += 4 * edge + 2 * Metric(SM_CXBORDER, dpi);
            // Only the width counts, as the box's height is there for the controls it frames. With
            // an edge of 2 and a border of 1, a caption 90 wide needs 90 + 8 + 2 = 100.
            if (need.cx > room.right) return TooSmall(control, need, room);
            return "";
        }
        // Check boxes and radio buttons need room for the mark beside the text but no frame above
        // or below it. Other buttons need an edge on all four sides: with an edge of 2, a text of
        // 50x13 needs 54x17.
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            need.cx += Metric(SM_CXMENUCHECK, dpi) + 2 * edge;
        else
            need = {need.cx + 2 * edge, need.cy + 2 * edge};
        if (need.cx > room.right || need.cy > room.bottom) return TooSmall(control, need, room);
        return "";
    }
    if (Is(cls, "Edit")) {
        if (style & ES_MULTILINE) return "";
        // An edit's content can change and scroll sideways, so only the height of one line is
        // required; the width in the report is therefore 0.
        const SIZE need{0, dc.LineHeight()};
        if (need.cy > room.bottom) return TooSmall(control, need, room);
        return "";
    }
    if (Is(cls, "ComboBox")) {
        // Each entry fits the dropped list, beside its scroll bar, and the closed box's selection
        // field, where whichever entry is chosen stands.
        COMBOBOXINFO info{};
        // GetComboBoxInfo fails unless the size is filled in first.
        info.cbSize = sizeof info;
        const int field = GetComboBoxInfo(control, &info) ? info.rcItem.right - info.rcItem.left - 2 * edge : INT_MAX;
        // The narrower of the two places decides; without the box's info, INT_MAX leaves the list
        // alone to decide. For example, a list 150 wide with a scroll bar of 17 and an edge of 2
        // leaves 129, a field of 120 leaves 116, and an entry 118 wide is reported.
        const int width = std::min<int>(static_cast<int>(SendMessageA(control, CB_GETDROPPEDWIDTH, 0, 0)) -
                                            Metric(SM_CXVSCROLL, dpi) - 2 * edge,
                                        field);
        const auto count = SendMessageA(control, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char item[512] = {0};
            // CB_GETLBTEXT takes no buffer size, so the length must be checked before the copy.
            // Entries of 512 characters or more are passed over, as they leave no room for the
            // closing zero.
            if (SendMessageA(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= LRESULT(sizeof item)) continue;
            SendMessageA(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            // List entries show "&" as it stands, so here it counts towards the width.
            const SIZE need = dc.Line(item, true);
            if (need.cx > width)
                return Named(control) + " entry '" + item + "' needs " + std::to_string(need.cx) + " and has " +
                       std::to_string(width);
        }
        return "";
    }
    if (Is(cls, "ListBox")) {
        // Asked for row 0, whose height holds for all rows of a list with fixed row heights. The
        // widths of the entries are not checked.
        const int row = static_cast<int>(SendMessageA(control, LB_GETITEMHEIGHT, 0, 0));
        if (row < dc.LineHeight()) return Named(control) + " has rows lower than its font";
        if (room.bottom < row) return Named(control) + " shows less than one row";
        return "";
    }
    return "";
}

// The class must be checked first: the same style bits mean something else on other classes.
bool IsGroupBox(HWND control) {
    return Is(ClassOf(control), "Button") && (GetWindowLongPtrA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

}  // namespace

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Only direct children are examined, not the children of a child. Each one can add several lines:
// for leaving the window, for its text and for each overlap.
std::vector<std::string> LayoutProblems(HWND dialog) {
    std::vector<std::pair<HWND, RECT>> shown;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Shown on its page: a dialog not shown yet is measured as it will show.
        if (!(GetWindowLongPtrA(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT r;
        GetWindowRect(child, &r);
        // Takes the rectangle as two points from screen to client coordinates, so it can be
        // compared with the client area, which starts at 0,0.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        shown.emplace_back(child, r);
    }
    std::vector<std::string> problems;
    RECT client;
    GetClientRect(dialog, &client);
    const int dpi = DpiOf(dialog);
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [control, r] = shown[i];
        // Right and bottom lie just outside a rectangle, so a control that ends exactly at the
        // client edge still fits.
        if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
            problems.push_back(Named(control) + " leaves the window");
        if (const std::string problem = TextProblem(control, dpi); !problem.empty()) problems.push_back(problem);
        // Group boxes frame the controls inside them; only the framed controls must not overlap.
        if (IsGroupBox(control)) continue;
        // Starting after `i` reports each pair once. Controls that only touch, such as 0 to 50 and
        // 50 to 100, do not intersect.
        for (size_t j = i + 1; j < shown.size(); ++j) {
            RECT both;
            if (!IsGroupBox(shown[j].first) && IntersectRect(&both, &r, &shown[j].second))
                problems.push_back(Named(control) + " and " + Named(shown[j].first) + " overlap");
        }
    }
    return problems;
}

// Each problem ends with a line break, and no problems give an empty text.
std::string JoinedProblems(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& problem : problems) all += problem + "\n";
    return all;
}

}  // namespace kdw::test

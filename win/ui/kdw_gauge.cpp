// The progress gauge: frame, bar and caption drawn off screen, then copied in one piece.
#include "win/ui/kdw_gauge.h"

#include "controls/gauge_layout.h"

namespace kdw {

namespace {

// Draws a gauge into a memory bitmap and copies it to the target in one blit. The setters store a
// value that differs and call Repaint, which just marks the window invalid; drawing comes later,
// when WM_PAINT reaches ControlMessage and its DC is handed to PaintTo. PaintTo reads the fields
// at that moment, so several changes before a paint show as one picture. Fills use the opaque
// rectangle of a text call without text, which leaves no brush to create or delete.
void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
    SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// One-pixel frame: `topLeft` along the top and left edges, `bottomRight` along the others.
void Frame(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    FillColour(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    FillColour(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    // The last two fills overwrite the shared corners, so the top-right and bottom-left pixels
    // take `bottomRight`.
    FillColour(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillColour(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

}  // namespace

bool TKDWGauge::Create(HWND parent, int id, int x, int y, int width, int height) {
    return CreateControl(parent, "STATIC", "", SS_NOTIFY, 0, id, RECT{x, y, x + width, y + height});
}

int TKDWGauge::Percentage() const { return GaugePercentage(progress_, maxValue_); }

void TKDWGauge::SetForeColor(COLORREF color) {
    if (color == foreColor_) return;
    foreColor_ = color;
    Repaint();
}

void TKDWGauge::SetMaxValue(int32_t value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    Repaint();
}

void TKDWGauge::SetTextFormat(std::string_view format) {
    if (format == textFormat_) return;
    textFormat_ = std::string(format);
    Repaint();
}

void TKDWGauge::SetProgress(int32_t value) {
    if (!GaugeTakesProgress(progress_, value, maxValue_)) return;
    progress_ = value;
    Repaint();
}

void TKDWGauge::Repaint() {
    // FALSE asks for no background erase, since the next paint replaces the whole client area.
    // Before a control exists the new value is merely stored and shows in the first paint.
    if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TKDWGauge::PaintTo(HDC target) const {
    RECT client{};
    GetClientRect(Handle(), &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0) return;

    HDC dc = CreateCompatibleDC(target);
    // The bitmap is made compatible with `target` because a new memory DC holds a monochrome
    // bitmap and would yield another monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);

    // The sunken frame and the face, then the bar from (2, 2) to its end.
    Frame(dc, client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOW));
    Frame(dc, RECT{1, 1, w - 1, h - 1}, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE));
    // Right edges are exclusive: at width 40 the outer frame takes columns 0 and 39, the inner one
    // 1 and 38, and the face 2 to 37.
    FillColour(dc, RECT{2, 2, w - 2, h - 2}, GetSysColor(COLOR_BTNFACE));
    const int percentage = Percentage();
    const int barEnd = GaugeBarEnd(w, percentage);
    if (barEnd > 2) FillColour(dc, RECT{2, 2, barEnd, h - 2}, foreColor_);

    // The caption, centred, in black on whatever lies beneath.
    const std::string caption = GaugeCaption(textFormat_, percentage);
    if (!caption.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32A(dc, caption.data(), static_cast<int>(caption.size()), &size);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        // The added 1 rounds an odd remainder up: a text 25 wide in a width of 40 starts at x = 8.
        // Vertically the result then moves up one pixel, so a text 13 high in 16 starts at y = 1.
        ExtTextOutA(dc, (w - size.cx + 1) / 2, (h - size.cy + 1) / 2 - 1, ETO_CLIPPED, &client, caption.data(),
                    static_cast<UINT>(caption.size()), nullptr);
        SelectObject(dc, oldFont);
    }

    BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC first, as a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

bool TKDWGauge::ControlMessage(UINT message, WPARAM, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;  // the paint covers every pixel
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(Handle(), &ps);
        PaintTo(dc);
        EndPaint(Handle(), &ps);
        ++paints_;
        result = 0;
        return true;
    }
    default: return false;
    }
}

}  // namespace kdw

// TKDWGauge: a progress bar in a sunken frame with a centred caption that the owner supplies as
// a format with the percentage in it. It paints through an off-screen bitmap, so it does not
// flicker while a download moves it many times a second.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "win/ui/subclassed_control.h"

namespace kdw {

class TKDWGauge : public TSubclassedControl {
public:
    static constexpr COLORREF kDefaultForeColor = RGB(0, 255, 255);  // aqua
    static constexpr int kDefaultWidth = 40, kDefaultHeight = 16;

    TKDWGauge() : TSubclassedControl(ParentHook::None) {}

    // Makes the gauge as a child of `parent`; it takes the parent's font.
    bool Create(HWND parent, int id, int x, int y, int width = kDefaultWidth, int height = kDefaultHeight);

    COLORREF ForeColor() const { return foreColor_; }
    int32_t MaxValue() const { return maxValue_; }
    int32_t Progress() const { return progress_; }
    const std::string& TextFormat() const { return textFormat_; }
    int Percentage() const;

    // Each stores a different value and repaints; the same value changes nothing.
    void SetForeColor(COLORREF color);
    void SetMaxValue(int32_t value);
    void SetTextFormat(std::string_view format);
    // Taken only when it differs and lies within 0..MaxValue; anything else is ignored.
    void SetProgress(int32_t value);

    // Paints the gauge as it stands into `dc` (the control's client size): the picture the
    // screen shows, for tests and pictures.
    void PaintTo(HDC dc) const;
    // Paints done since creation: a change that repaints shows here once it was drawn.
    int Paints() const { return paints_; }

private:
    bool ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Repaint();

    COLORREF foreColor_ = kDefaultForeColor;
    int32_t maxValue_ = 100;
    int32_t progress_ = 0;
    std::string textFormat_;
    int paints_ = 0;
};

}  // namespace kdw

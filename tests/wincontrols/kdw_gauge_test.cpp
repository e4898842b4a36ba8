// TKDWGauge in a real window: the picture it paints for its values, and which changes repaint.
#include <gtest/gtest.h>

#include "control_test_support.h"
#include "win/ui/kdw_gauge.h"

namespace kdw {
namespace {

using test::Pump;

constexpr int kWidth = 102, kHeight = 20;

class ControlGauge : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gauge.Create(window.Handle(), 40, 10, 10, kWidth, kHeight));
        window.Show();
        Pump();
    }

    // The gauge's picture as it would paint it now, one pixel.
    COLORREF Pixel(int x, int y) {
        HDC screen = GetDC(gauge.Handle());
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        HGDIOBJ old = SelectObject(dc, bitmap);
        gauge.PaintTo(dc);
        const COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(gauge.Handle(), screen);
        return colour;
    }

    // Any black pixel (the caption's colour) in the middle of the bar.
    bool CaptionShown() {
        for (int x = 30; x < 72; ++x)
            for (int y = 3; y < kHeight - 3; ++y)
                if (Pixel(x, y) == RGB(0, 0, 0)) return true;
        return false;
    }

    test::TestWindow window;
    TKDWGauge gauge;
};

TEST_F(ControlGauge, FrameBarAndCaption) {
    EXPECT_EQ(gauge.ForeColor(), RGB(0, 255, 255));
    EXPECT_EQ(gauge.MaxValue(), 100);
    gauge.SetTextFormat("%d%%");
    gauge.SetProgress(50);
    EXPECT_EQ(Pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(1, 1), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(Pixel(3, kHeight - 4), RGB(0, 255, 255));        // the bar from x = 2
    EXPECT_EQ(Pixel(49, kHeight - 4), RGB(0, 255, 255));       // to (W - 2) * 50 / 100 = 50, excluded
    EXPECT_EQ(Pixel(50, kHeight - 4), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(CaptionShown());

    gauge.SetProgress(100);  // the whole interior, up to x = W - 2
    EXPECT_EQ(Pixel(kWidth - 3, kHeight - 4), RGB(0, 255, 255));
    EXPECT_EQ(Pixel(kWidth - 2, kHeight - 4), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ControlGauge, NoCaptionAtNoProgressOrWithoutMaximum) {
    gauge.SetTextFormat("Plain caption");
    EXPECT_FALSE(CaptionShown());
    gauge.SetProgress(30);
    EXPECT_TRUE(CaptionShown());
    gauge.SetMaxValue(0);
    EXPECT_EQ(gauge.Percentage(), 0);
    EXPECT_FALSE(CaptionShown());
    EXPECT_EQ(Pixel(3, kHeight - 4), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ControlGauge, OutOfRangeProgressIsIgnoredWithoutRepaint) {
    gauge.SetProgress(40);
    Pump();
    const int paints = gauge.Paints();
    for (int value : {101, -1, 40}) {
        gauge.SetProgress(value);
        Pump();
        EXPECT_EQ(gauge.Progress(), 40) << value;
        EXPECT_EQ(gauge.Paints(), paints) << value;
    }
    gauge.SetProgress(41);
    Pump();
    EXPECT_GT(gauge.Paints(), paints);
}

}  // namespace
}  // namespace kdw

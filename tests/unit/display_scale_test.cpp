// Layouts written for 96 DPI placed at other display scales: lengths, edges, neighbours.
#include <gtest/gtest.h>

#include "controls/display_scale.h"

namespace kdw {
namespace {

TEST(DisplayScale, LengthsRoundToTheNearestPixel) {
    const struct { int value, from, to, expected; } cases[] = {
        {75, 96, 96, 75},    {75, 96, 120, 94},  {75, 96, 144, 113}, {75, 96, 192, 150},
        {1, 96, 144, 2},     {3, 96, 120, 4},    {-5, 96, 144, -8},  {113, 144, 96, 75},
        {428, 96, 144, 642}, {0, 96, 192, 0},    {40, 0, 144, 40},   {40, 96, -1, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleLength(c.value, c.from, c.to), c.expected) << c.value << " " << c.from << "->" << c.to;
}

// Two controls side by side, touching or a pixel apart, at every scale and back: touching ones
// still touch and separate ones never overlap, which scaling position and size apart would break.
TEST(DisplayScale, NeighboursKeepTouchingAndNeverOverlap) {
    for (int to : {72, 96, 120, 144, 168, 192, 288}) {
        for (int x = 0; x < 60; ++x) {
            for (int w = 1; w < 30; ++w) {
                const ScaleRect a{x, 5, x + w, 26};
                const ScaleRect touching{x + w, 5, x + w + 7, 26};
                const ScaleRect apart{x + w + 1, 5, x + w + 8, 26};
                const ScaleRect sa = ScaleEdges(a, 96, to);
                EXPECT_EQ(sa.right, ScaleEdges(touching, 96, to).left) << x << "+" << w << " at " << to;
                EXPECT_LE(sa.right, ScaleEdges(apart, 96, to).left) << x << "+" << w << " at " << to;
                // Scaled up, nothing shrinks.
                if (to >= 96) {
                    EXPECT_GE(sa.right - sa.left, w) << x << "+" << w << " at " << to;
                }
            }
        }
    }
}

TEST(DisplayScale, RectanglesScaleEdgeByEdge) {
    const struct { ScaleRect rect; int from, to; ScaleRect expected; } cases[] = {
        {{8, 227, 83, 252}, 96, 144, {12, 341, 125, 378}},
        {{8, 227, 83, 252}, 96, 120, {10, 284, 104, 315}},
        {{12, 341, 125, 378}, 144, 96, {8, 227, 83, 252}},
        {{8, 227, 83, 252}, 96, 96, {8, 227, 83, 252}},
        // Edges at odd pixels: each rounds on its own.
        {{1, 3, 4, 7}, 96, 144, {2, 5, 6, 11}},
    };
    for (const auto& c : cases) EXPECT_EQ(ScaleEdges(c.rect, c.from, c.to), c.expected) << c.from << "->" << c.to;
}

TEST(DisplayScale, OnlyPlausibleDpisAreTaken) {
    for (const auto& [dpi, expected] : {std::pair{96, 96}, {144, 144}, {48, 48}, {960, 960}, {0, 0}, {-96, 0},
                                        {47, 0}, {961, 0}, {65535, 0}})
        EXPECT_EQ(SaneDpi(dpi), expected) << dpi;
}

}  // namespace
}  // namespace kdw

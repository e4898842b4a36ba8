// What the progress gauge shows for its values: the percentage, where the bar ends and the
// caption text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kdw {

// Progress * 100 / MaxValue, truncated; 0 when MaxValue is not above 0. Worked out in 64 bits,
// so values above 21,474,836 give their true percentage.
int GaugePercentage(int32_t progress, int32_t maxValue);

// The right edge (excluded) of the bar in a gauge `width` pixels wide: (width - 2) * percentage
// / 100, at most width - 2. Nothing shows while it is 2 or less.
int GaugeBarEnd(int width, int percentage);

// The caption: empty while the percentage is 0 or less, otherwise the format with its "%d"
// filled with the percentage ("%%" is a per-cent sign). A format that is not a template of one
// whole number is shown as it stands.
std::string GaugeCaption(std::string_view textFormat, int percentage);

// True when a new Progress value is taken: it differs and lies within 0..MaxValue.
bool GaugeTakesProgress(int32_t current, int32_t proposed, int32_t maxValue);

}  // namespace kdw

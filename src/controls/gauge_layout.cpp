// The progress gauge's arithmetic and caption.
#include "controls/gauge_layout.h"

#include <algorithm>
#include <exception>

#include "common/format.h"

namespace kdw {

// Does the gauge's arithmetic: the percentage worked out here is the kind of value GaugeBarEnd
// turns into pixels and GaugeCaption into text.
int GaugePercentage(int32_t progress, int32_t maxValue) {
    if (maxValue <= 0) return 0;
    return static_cast<int>(static_cast<int64_t>(progress) * 100 / maxValue);
}

int GaugeBarEnd(int width, int percentage) {
    const int inner = std::max(0, width - 2);
    // A width of 102 leaves 100 inner pixels, so 45 per cent ends at 45; a percentage above 100 is
    // held at 100 pixels.
    return std::min(inner, static_cast<int>(static_cast<int64_t>(inner) * percentage / 100));
}

std::string GaugeCaption(std::string_view textFormat, int percentage) {
    if (percentage <= 0) return {};
    try {
        return Format(textFormat, {static_cast<long long>(percentage)});
    } catch (const std::exception&) {
        return std::string(textFormat);
    }
}

bool GaugeTakesProgress(int32_t current, int32_t proposed, int32_t maxValue) {
    // With a negative maximum no value is taken, since none satisfies both bounds.
    return proposed != current && proposed >= 0 && proposed <= maxValue;
}

}  // namespace kdw

// What the download dialog shows: the gauge's progress text and position, and the message
// after a successful download.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kdw {

// A whole number with thousands separators: "1,234,567".
std::string GroupedNumber(uint64_t value);

struct FtpProgress {
    // The gauge's text; "%d" in it is the gauge's own percentage.
    std::string TextFormat;
    // With a known size the gauge moves to Position; without one it stays where it is.
    bool MovesGauge = false;
    uint64_t Position = 0;
};

// The rate counts the first second as a whole one, so it never divides by zero.
FtpProgress ProgressOf(uint64_t bytesReceived, uint64_t bytesExpected, uint64_t elapsedMilliseconds);

// The closing message: the version reply's post-download message for software when there is
// one, else the install hint for archives and programs, else the plain notice. `localPath` is
// the downloaded file's full path. A program whose signature was not checked (`verified`
// false) is not to be run on this program's word: the message says so and names the vendor
// (`vendorName`, "the vendor" when empty) to ask.
std::string ClosingMessage(std::string_view localPath, bool isSoftware, std::string_view postDownloadMessage,
                           bool verified, std::string_view vendorName);

}  // namespace kdw

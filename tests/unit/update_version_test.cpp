// The version a signed update installs: its text form, its order and the statement a signature
// covers, byte for byte.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "update/update_statement.h"
#include "update/update_version.h"

namespace kdw {
namespace {

// The minor must have exactly two digits, so 0.05.1 means minor 5. The largest accepted parts are
// 32767, 99 and 65535, and one more in the first or last is refused. Signs, spaces and extra parts
// are refused rather than skipped.
TEST(UpdateVersion, TextFormReadAndWritten) {
    const struct {
        const char* text;
        std::optional<UpdateVersion> version;
    } cases[] = {
        {"2.36.7", UpdateVersion{2, 36, 7}},
        {"2.50.0", UpdateVersion{2, 50, 0}},
        {"0.05.1", UpdateVersion{0, 5, 1}},
        {"32767.99.65535", UpdateVersion{32767, 99, 65535}},
        {"2.5.0", std::nullopt},  // 2.05 or 2.50? The minor has its two digits.
        {"2.365.0", std::nullopt},
        {"2.36", std::nullopt},
        {"2.36.7.1", std::nullopt},
        {"32768.00.0", std::nullopt},
        {"1.00.65536", std::nullopt},
        {"-1.00.0", std::nullopt},
        {"+1.00.0", std::nullopt},
        {" 2.36.7", std::nullopt},
        {"2.36.7 ", std::nullopt},
        {"2.3a.7", std::nullopt},
        {"..", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseVersionText(c.text), c.version);
        // Writing an accepted version must give back the same text, including the leading zero in
        // 05.
        if (c.version) EXPECT_EQ(VersionText(*c.version), c.text);
    }
}

// The versions compare as the host reports its own: whole part, decimals, release.
TEST(UpdateVersion, FromTheConfigurationsNumbersAndInOrder) {
    // The float nearest 2.36 lies slightly below it, so cutting off the decimals instead of
    // rounding could give 35.
    EXPECT_EQ(VersionOf(2.36f, 7), (UpdateVersion{2, 36, 7}));
    EXPECT_EQ(VersionOf(2.5f, 0), (UpdateVersion{2, 50, 0}));
    EXPECT_EQ(VersionOf(PublishedVersionOf({2, 36, 7}), 7), (UpdateVersion{2, 36, 7}));
    // Floats of this size are about 0.002 apart, still fine enough to tell two decimals apart.
    EXPECT_EQ(VersionOf(PublishedVersionOf({32767, 99, 0}), 0), (UpdateVersion{32767, 99, 0}));
    EXPECT_LT((UpdateVersion{2, 36, 7}), (UpdateVersion{2, 36, 8}));
    // The smaller version has the higher release here, so an order that looked at the release
    // first would fail.
    EXPECT_LT((UpdateVersion{2, 36, 9}), (UpdateVersion{2, 40, 0}));
    EXPECT_LT((UpdateVersion{2, 99, 9}), (UpdateVersion{3, 0, 0}));
    EXPECT_EQ((UpdateVersion{2, 36, 7}), VersionOf(2.36f, 7));
}

TEST(UpdateStatement, TheFourLinesASignatureCovers) {
    UpdateStatement s{"setup.exe", {2, 36, 7}, {}};
    // From i = 29 the product passes 255 and keeps only its low byte: 261 becomes 05. Bytes such
    // as 00 and 09 show that leading zeros are written.
    for (size_t i = 0; i < s.FileDigest.size(); ++i) s.FileDigest[i] = static_cast<uint8_t>(i * 9);
    EXPECT_EQ(UpdateStatementText(s),
              "Kdw32 update signature 2\n"
              "name setup.exe\n"
              "version 2.36.7\n"
              "sha256 0009121B242D363F48515A636C757E879099A2ABB4BDC6CFD8E1EAF3FC050E17\n");
}

}  // namespace
}  // namespace kdw

// Message templates and the shared text routines.
#include <gtest/gtest.h>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"

namespace kdw {
namespace {

// An argument list that is too short, or an argument of the wrong type, throws EKDWError instead
// of printing something wrong.
TEST(Format, Placeholders) {
    // A plain %f prints as many decimals as the value needs, not the six of printf: 2.36 stays
    // 2.36. The precision in %2.2d pads the 0 to 00.
    EXPECT_EQ(Format(" v%2f.%2.2d", {2.36, 0LL}), " v2.36.00");
    EXPECT_EQ(Format("%d is an invalid \"Num\" parameter", {5LL}), "5 is an invalid \"Num\" parameter");
    EXPECT_EQ(Format("The %s is %f%%", {std::string("rate"), 8.25}), "The rate is 8.25%");
    EXPECT_EQ(Format("[%5d][%-4s]", {42LL, std::string("ab")}), "[   42][ab  ]");
    EXPECT_THROW(Format("%d and %d", {1LL}), EKDWError);
    EXPECT_THROW(Format("%d", {std::string("x")}), EKDWError);
}

TEST(Text, SplitLinesAndNumbers) {
    // CR LF is one line end, a lone LF or CR is one too. An empty line in the middle counts, but a
    // final line end adds no empty line.
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
    long v = 0;
    EXPECT_TRUE(TryStrToInt(" -12 ", v));
    EXPECT_EQ(v, -12);
    EXPECT_FALSE(TryStrToInt("", v));
    EXPECT_FALSE(TryStrToInt("1 2", v));
    // One past the 32-bit maximum is refused even where long has 64 bits.
    EXPECT_FALSE(TryStrToInt("2147483648", v));
    EXPECT_TRUE(TryStrToInt("-2147483648", v));
    EXPECT_EQ(ExtractFileName("C:\\a\\b.cfg"), "b.cfg");
    EXPECT_EQ(ExtractFileDir("C:\\a\\b.cfg"), "C:\\a\\");
}

}  // namespace
}  // namespace kdw

#include "core/version_parts.h"

namespace kdw {
namespace {

TEST(VersionParts, SplitsIntoWholeAndHundredths) {
    // As a float, 2.36 is slightly less than 2.36, so cutting off instead of rounding could give
    // 35 hundredths.
    struct Case { float v; int major, minor; } cases[] = {{2.36f, 2, 36}, {1.5f, 1, 50}, {1.08f, 1, 8}, {10.0f, 10, 0}, {0.99f, 0, 99}};
    for (const Case& c : cases) {
        VersionParts p = SplitVersion(c.v);
        EXPECT_EQ(p.major, c.major) << c.v;
        EXPECT_EQ(p.minor, c.minor) << c.v;
    }
}

}  // namespace
}  // namespace kdw

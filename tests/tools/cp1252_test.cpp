// Windows-1252 <-> UTF-8: every byte survives the round trip, and only Windows-1252 characters
// come back.
#include <gtest/gtest.h>

#include "cp1252.h"

namespace kdw::kdwcfg {
namespace {

TEST(Cp1252, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const Cp1252Conversion back = Utf8ToCp1252(Cp1252ToUtf8(all));
    ASSERT_FALSE(back.unmappable.has_value());
    EXPECT_EQ(back.text, all);
}

TEST(Cp1252, SpecialCharactersUseTheWindowsTable) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, "\u20AC"}, {0x81, "\u0081"}, {0x85, "\u2026"}, {0x8D, "\u008D"}, {0x8F, "\u008F"},
        {0x90, "\u0090"}, {0x92, "\u2019"}, {0x96, "\u2013"}, {0x99, "\u2122"}, {0x9D, "\u009D"},
        {0x9F, "\u0178"}, {0xA0, "\u00A0"}, {0xE9, "\u00E9"}, {0xFF, "\u00FF"}, {'A', "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8).text, std::string(1, static_cast<char>(c.byte)));
    }
}

TEST(Cp1252, GermanCompanyNameConvertsBothWays) {
    const std::string utf8 = "M\u00FCller & S\u00F6hne \u2013 GmbH";
    const Cp1252Conversion bytes = Utf8ToCp1252(utf8);
    ASSERT_FALSE(bytes.unmappable.has_value());
    EXPECT_EQ(bytes.text, "M\xFCller & S\xF6hne \x96 GmbH");
    EXPECT_EQ(Cp1252ToUtf8(bytes.text), utf8);
}

TEST(Cp1252, CharactersOutsideTheCodePageAreNamed) {
    struct Case {
        const char* utf8;
        char32_t first;
    };
    const Case cases[] = {
        {"arrow \u2192", 0x2192},
        {"\u4E2D\u6587", 0x4E2D},
        {"ok \U0001F600", 0x1F600},
        {"\u0100", 0x0100},          // just past Latin-1
        {"\u0080", 0x0080},          // a C1 control whose byte carries the euro sign
        {"bad \xC3", 0xFFFD},        // cut-off sequence
        {"bad \xC0\xAF", 0xFFFD},    // overlong encoding of '/'
        {"bad \xED\xA0\x80", 0xFFFD},  // surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const Cp1252Conversion result = Utf8ToCp1252(c.utf8);
        ASSERT_TRUE(result.unmappable.has_value());
        EXPECT_EQ(*result.unmappable, c.first);
    }
    EXPECT_EQ(CodePointName(0x2192), "U+2192");
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace kdw::kdwcfg

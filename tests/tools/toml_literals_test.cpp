// The dump's value spellings must read back, through a real TOML parser, as the same values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <toml++/toml.h>

#include "toml_literals.h"

namespace kdw::kdwcfg {
namespace {

// What a TOML reader makes of "x = <literal>", as the set-up source reader sees it.
toml::table parseValue(const std::string& literal) { return toml::parse("x = " + literal); }

float readBackFloat(const std::string& literal) {
    const toml::table doc = parseValue(literal);
    const toml::value<double>* value = doc["x"].as_floating_point();
    if (!value) ADD_FAILURE() << literal << " is not a TOML float";
    return value ? static_cast<float>(value->get()) : 0.0f;
}

void expectSameFloat(float f) {
    const std::string literal = FormatTomlFloat(f);
    const float back = readBackFloat(literal);
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << literal;
}

TEST(TomlFloat, PricesAndRatesReadBackExactlyAndShort) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.08f, "1.08"}, {39.95f, "39.95"}, {0.0825f, "0.0825"}, {5.0f, "5.0"}, {0.0f, "0.0"},
        {-0.0f, "-0.0"}, {1e30f, "1e+30"}, {16777216.0f, "16777216.0"}, {0.1f, "0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTomlFloat(c.value), c.text);
        expectSameFloat(c.value);
    }
}

TEST(TomlFloat, SpecialValuesAreTomlKeywords) {
    EXPECT_EQ(FormatTomlFloat(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(FormatTomlFloat(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(FormatTomlFloat(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_TRUE(std::isnan(readBackFloat("nan")));
    expectSameFloat(std::numeric_limits<float>::infinity());
    expectSameFloat(-std::numeric_limits<float>::infinity());
}

TEST(TomlFloat, EveryFiniteFloatOfASweepReadsBack) {
    // Spread over the whole range of bit patterns: subnormals, huge values, both signs.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 65521) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        if (!std::isfinite(f)) continue;
        expectSameFloat(f);
        if (HasFailure()) return;  // one counter-example is enough
    }
    expectSameFloat(std::numeric_limits<float>::max());
    expectSameFloat(std::numeric_limits<float>::denorm_min());
    expectSameFloat(-std::numeric_limits<float>::min());
}

TEST(TomlString, AnyUtf8TextReadsBackUnchanged) {
    const std::string texts[] = {
        "",
        "plain",
        "quote \" and backslash \\",
        "tab\tnewline\ncarriage\rformfeed\fbackspace\b",
        std::string("nul \0 and \x1F and \x7F", 17),
        "C1 \u0081\u008D\u009D controls",
        "M\u00FCller & S\u00F6hne \u2013 GmbH \u20AC",
    };
    for (const std::string& text : texts) {
        const std::string literal = QuoteTomlString(text);
        SCOPED_TRACE(literal);
        const toml::table doc = parseValue(literal);
        ASSERT_TRUE(doc["x"].is_string());
        EXPECT_EQ(doc["x"].as_string()->get(), text);
        // Control characters are escaped, so the source stays printable text.
        for (size_t i = 0; i < literal.size(); ++i) {
            const auto c = static_cast<unsigned char>(literal[i]);
            EXPECT_FALSE(c < 0x20 || c == 0x7F);
            if (c == 0xC2 && i + 1 < literal.size()) {
                EXPECT_GT(static_cast<unsigned char>(literal[i + 1]), 0x9F);
            }
        }
    }
}

TEST(TomlHex, FlagWordsAndByteStrings) {
    EXPECT_EQ(FormatTomlHex(0x7F08, 8), "0x00007F08");
    EXPECT_EQ(FormatTomlHex(0x0D, 2), "0x0D");
    EXPECT_EQ(parseValue(FormatTomlHex(0xFFFFFFFF, 8))["x"].value<int64_t>(), 0xFFFFFFFF);

    const uint8_t bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    EXPECT_EQ(HexDigits(bytes, 4), "007FA5FF");
    const auto back = ParseHexDigits("007fA5ff", 4);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::memcmp(back->data(), bytes, 4), 0);

    for (const char* bad : {"007FA5F", "007FA5FF00", "007FA5FG", "0x7FA5FF", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseHexDigits(bad, 4).has_value());
    }
}

}  // namespace
}  // namespace kdw::kdwcfg

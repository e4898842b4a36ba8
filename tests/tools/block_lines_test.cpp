// Text blocks split and join back to the same bytes; only canonical country blocks become tables.
#include <gtest/gtest.h>

#include "block_lines.h"

namespace kdw::kdwcfg {
namespace {

// Checks the text block helpers by data alone, without files. Splitting and joining are tested as
// inverses over one table of blocks, then country parsing is tested from both sides: blocks whose
// tables give the same text back, and blocks that must be refused. An empty block means no lines,
// while a lone CR LF means two empty ones.
TEST(BlockLines, SplitThenJoinGivesTheSameBytes) {
    const struct {
        std::string block;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\r\n", {"one", ""}},                 // a final separator is an empty last line
        {"\r\n", {"", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"lone\nLF and lone\rCR", {"lone\nLF and lone\rCR"}},  // only CR LF separates
        {"a\r\r\nb", {"a\r", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(SplitBlockLines(c.block), c.lines);
        EXPECT_EQ(JoinBlockLines(c.lines), c.block);
    }
}

// An entry is cut at its first comma, so later commas stay in the name and "32767," yields an
// empty name.
TEST(CountryLines, CanonicalBlocksParseWithCommasInNames) {
    const auto countries = ParseCanonicalCountries("1,United States\r\n-7,Korea, Republic of\r\n32767,");
    ASSERT_TRUE(countries.has_value());
    ASSERT_EQ(countries->size(), 3u);
    EXPECT_EQ((*countries)[1].id, -7);
    EXPECT_EQ((*countries)[1].name, "Korea, Republic of");
    EXPECT_EQ((*countries)[2].name, "");
    EXPECT_EQ(CountryLine((*countries)[1]), "-7,Korea, Republic of");
    EXPECT_TRUE(ParseCanonicalCountries("").has_value());
}

// Canonical means that writing id and name again gives the same text: 007 would come back as 7.
// Ids must fit 16 signed bits.
TEST(CountryLines, BlocksThatTablesCannotReproduceAreRefused) {
    const char* blocks[] = {
        "007,Leading zeros",
        "+7,Plus sign",
        " 7,Blank",
        "7 ,Blank",
        "-0,Minus zero",
        "-,Sign only",
        ",No id",
        "No comma",
        "32768,Too large",
        "-32769,Too small",
        "1,A\r\n",  // final separator
        "1,A\r\n\r\n2,B",
        "1,Lone\nLF",
    };
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(ParseCanonicalCountries(block).has_value());
    }
    // The longest name accepted is 255 characters.
    EXPECT_FALSE(ParseCanonicalCountries("1," + std::string(256, 'x')).has_value());
    EXPECT_TRUE(ParseCanonicalCountries("1," + std::string(255, 'x')).has_value());
}

}  // namespace
}  // namespace kdw::kdwcfg

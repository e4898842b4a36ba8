// The Windows-1252 <-> UTF-8 table: only 0x80-0x9F differ from Latin-1.
#include "cp1252.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace kdw::kdwcfg {

namespace {

// Code points of the bytes 0x80..0x9F. The undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep
// their C1 code point so that any byte string survives a round trip through UTF-8.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes outside 0x80..0x9F equal their code point: 0xE9 is U+00E9, while 0x80 goes through the
// table to U+20AC.
char32_t codePointOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// The inverse of codePointOf. U+0080 yields nullopt, since byte 0x80 stands for U+20AC, but U+0081
// is found in the table and gives 0x81 back.
std::optional<unsigned char> byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The lead byte carries the sequence length and the top bits, each following byte six more bits:
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at pos and advances; nullopt for a malformed one.
std::optional<char32_t> nextCodePoint(std::string_view s, size_t& pos) {
    // The caller must make sure that pos is inside the string.
    const auto lead = static_cast<unsigned char>(s[pos]);
    size_t extra;
    char32_t c;
    if (lead < 0x80) { ++pos; return lead; }
    // The lead byte's high bits tell how many bytes follow. A stray continuation byte (0x80..0xBF)
    // or a lead of 0xF8 and above matches no pattern and is malformed.
    if ((lead & 0xE0) == 0xC0) { extra = 1; c = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; c = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; c = lead & 0x07; }
    else return std::nullopt;
    if (pos + extra >= s.size()) return std::nullopt;  // sequence cut off by the end
    for (size_t i = 1; i <= extra; ++i) {
        const auto cont = static_cast<unsigned char>(s[pos + i]);
        if ((cont & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (cont & 0x3F);
    }
    // The smallest value that needs each length, indexed by extra. It rejects overlong forms: C0
    // 80 decodes to 0, which is below 0x80.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    // pos moves only on success; after a failure it still points at the bad sequence.
    pos += extra + 1;
    return c;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) appendUtf8(out, codePointOf(static_cast<unsigned char>(ch)));
    return out;
}

Cp1252Conversion Utf8ToCp1252(std::string_view utf8) {
    Cp1252Conversion result;
    result.text.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        std::optional<char32_t> c = nextCodePoint(utf8, pos);
        // Conversion stops at the first problem, so text then holds only the part before it;
        // callers must look at unmappable first.
        if (!c) {
            result.unmappable = 0xFFFD;
            return result;
        }
        std::optional<unsigned char> byte = byteOf(*c);
        if (!byte) {
            result.unmappable = *c;
            return result;
        }
        result.text += static_cast<char>(*byte);
    }
    return result;
}

std::string CodePointName(char32_t c) {
    // Room for "U+", up to eight hexadecimal digits and the terminating zero.
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

std::string Utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

}  // namespace kdw::kdwcfg

// The scans of a TOML source's encoding, of its characters outside strings and comments, and of
// strings left open.
#include "toml_text_scan.h"

namespace kdw::kdwcfg {

namespace {

// Finds the line and column of trouble in the raw bytes of a TOML source. Two of the searches run
// on a scanner that moves forward byte by byte, keeps line and column in step with its offset, and
// passes over comments and strings whole, so a quote after # or a # inside a string is not
// misread. The encoding checks read the bytes directly, without the scanner.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class Scanner {
public:
    explicit Scanner(std::string_view source) : s_(source) {
        if (s_.starts_with(kByteOrderMark)) i_ = kByteOrderMark.size();
    }

    std::optional<TomlTextPosition> FirstNonAsciiOutsideText() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (static_cast<unsigned char>(c) > 0x7F) return Position();
            if (c == '#') {
                SkipTo('\n');
            } else if (c == '"' || c == '\'') {
                // Past an open string, text and syntax can no longer be told apart, so the search
                // ends without a position.
                if (!SkipString(c)) return std::nullopt;
            } else {
                Step();
            }
        }
        return std::nullopt;
    }

    std::optional<UnclosedString> FirstUnclosedString() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '#') {
                SkipTo('\n');
            } else if (c == '"' || c == '\'') {
                const TomlTextPosition start = Position();
                // The view points into the caller's source, not into the scanner, so it outlives
                // the scanner but not that text.
                const std::string_view quote = s_.substr(i_, At(Triple(c)) ? 3 : 1);
                if (!SkipString(c)) return UnclosedString{start, quote};
            } else {
                Step();
            }
        }
        return std::nullopt;
    }

private:
    bool At(std::string_view text) const { return s_.substr(i_).starts_with(text); }
    static std::string_view Triple(char quote) { return quote == '"' ? "\"\"\"" : "'''"; }

    // Advances one byte, counting lines and characters (UTF-8 continuation bytes count none).
    void Step() {
        const unsigned char c = static_cast<unsigned char>(s_[i_++]);
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if ((c & 0xC0) != 0x80) {
            // For "é", bytes C3 A9, C3 moves the column and A9, which masks to 0x80, does not.
            ++column_;
        }
    }
    // Stops on `end` without consuming it, so the newline after a comment is still counted by the
    // caller's next step.
    void SkipTo(char end) {
        while (i_ < s_.size() && s_[i_] != end) Step();
    }

    // Past a string opened by `quote` at the current byte; false when it never closes.
    bool SkipString(char quote) {
        const std::string_view triple = Triple(quote);
        // Must be tested before the opening quotes are stepped over. Two quotes and a space are an
        // empty one-line string: one step opens it, the second quote closes it.
        const bool multiLine = At(triple);
        for (size_t n = multiLine ? 3 : 1; n > 0; --n) Step();
        while (i_ < s_.size()) {
            const char c = s_[i_];
            // Only double-quoted strings have escapes: there \" does not close the string, while
            // in single quotes a backslash is an ordinary character.
            if (quote == '"' && c == '\\') {
                Step();
                if (i_ < s_.size()) Step();
            } else if (!multiLine && c == '\n') {
                return false;
            } else if (multiLine ? At(triple) : c == quote) {
                // A multi-line string may end in up to two further quotes of its own.
                while (i_ < s_.size() && s_[i_] == quote) Step();
                return true;
            } else {
                Step();
            }
        }
        return false;
    }

    TomlTextPosition Position() const { return {line_, column_}; }

    std::string_view s_;
    size_t i_ = 0;
    size_t line_ = 1;
    size_t column_ = 1;
};

}  // namespace

std::optional<TomlTextPosition> FindNonAsciiOutsideText(std::string_view source) {
    return Scanner(source).FirstNonAsciiOutsideText();
}

std::optional<UnclosedString> FindUnclosedString(std::string_view source) {
    return Scanner(source).FirstUnclosedString();
}

bool LooksLikeUtf16(std::string_view source) {
    // ASCII characters carry a zero byte in UTF-16 ("a" is 61 00 or 00 61), so such text is caught
    // without a mark too.
    return source.starts_with("\xFF\xFE") || source.starts_with("\xFE\xFF") ||
           source.find('\0') != std::string_view::npos;
}

std::optional<TomlTextPosition> FindInvalidUtf8(std::string_view source) {
    TomlTextPosition at;
    size_t i = 0;
    while (i < source.size()) {
        const unsigned char lead = static_cast<unsigned char>(source[i]);
        // The sequence's length and the range of its second byte (the table of RFC 3629).
        size_t length = 1;
        // Narrower bounds reject overlong forms and bad code points: E0 80 80 fails because 80 is
        // below A0, F4 90 80 80 because 90 is above 8F.
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead < 0x80) length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        else if (lead == 0xE0) length = 3, lo = 0xA0;
        else if (lead == 0xED) length = 3, hi = 0x9F;  // no surrogates
        else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
        else if (lead == 0xF0) length = 4, lo = 0x90;
        else if (lead == 0xF4) length = 4, hi = 0x8F;  // nothing beyond U+10FFFF
        else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
        else return at;
        // Keeps the loop below inside the text; a sequence cut off by the end is reported at its
        // lead byte.
        if (length > source.size() - i) return at;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(source[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return at;
        }
        if (lead == '\n') {
            ++at.Line;
            at.Column = 1;
        } else {
            ++at.Column;
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace kdw::kdwcfg

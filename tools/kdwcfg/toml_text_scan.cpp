// The scan for non-ASCII characters outside TOML strings and comments.
#include "toml_text_scan.h"

namespace kdw::kdwcfg {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class Scanner {
public:
    explicit Scanner(std::string_view source) : s_(source) {
        if (s_.starts_with(kByteOrderMark)) i_ = kByteOrderMark.size();
    }

    std::optional<TomlTextPosition> Run() {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (static_cast<unsigned char>(c) > 0x7F) return Position();
            if (c == '#') {
                SkipTo('\n');
            } else if (c == '"' || c == '\'') {
                if (!SkipString(c)) return std::nullopt;
            } else {
                Step();
            }
        }
        return std::nullopt;
    }

private:
    bool At(std::string_view text) const { return s_.substr(i_).starts_with(text); }

    // Advances one byte, counting lines and characters (UTF-8 continuation bytes count none).
    void Step() {
        const unsigned char c = static_cast<unsigned char>(s_[i_++]);
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column_;
        }
    }
    void SkipTo(char end) {
        while (i_ < s_.size() && s_[i_] != end) Step();
    }

    // Past a string opened by `quote` at the current byte; false when it never closes.
    bool SkipString(char quote) {
        const std::string_view triple = quote == '"' ? "\"\"\"" : "'''";
        const bool multiLine = At(triple);
        for (size_t n = multiLine ? 3 : 1; n > 0; --n) Step();
        while (i_ < s_.size()) {
            const char c = s_[i_];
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

std::optional<TomlTextPosition> FindNonAsciiOutsideText(std::string_view source) { return Scanner(source).Run(); }

}  // namespace kdw::kdwcfg

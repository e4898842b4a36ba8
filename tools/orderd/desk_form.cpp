// Decoding targets, forms and cookies.
#include "desk_form.h"

namespace orderd {

namespace {

// Splits the raw text of a request into paths, fields and cookies, and encodes values for the way
// back. ParseTarget cuts off the query and hands it to ParseFields, which decodes names and values
// through Decoded; cookies are returned undecoded. The helpers keep no state, and malformed input
// yields literal text or empty values instead of an error.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A malformed escape stays as it was written.
std::string Decoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            // For %21 this is 2 * 16 + 1 = 33, the exclamation mark. The two digits are then
            // skipped, and the loop's own step passes the percent sign.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string_view Trimmed(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

}  // namespace

// Splitting comes before decoding, so an escaped %26 or %3D ends up inside a value and does not
// act as a separator.
FormFields ParseFields(std::string_view text) {
    FormFields fields;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // emplace leaves an existing entry alone, which is what makes the first of a repeated name
        // count. A name without '=' is kept with an empty value.
        fields.emplace(Decoded(pair.substr(0, eq)), eq == std::string_view::npos ? "" : Decoded(pair.substr(eq + 1)));
    }
    return fields;
}

Target ParseTarget(std::string_view target) {
    const size_t q = target.find('?');
    Target t;
    // The path is kept as sent, with its percent escapes; without a '?' the whole target is the
    // path.
    t.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) t.query = ParseFields(target.substr(q + 1));
    return t;
}

std::string CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const size_t semi = header.find(';');
        const std::string_view pair = Trimmed(header.substr(0, semi));
        header = semi == std::string_view::npos ? std::string_view() : header.substr(semi + 1);
        const size_t eq = pair.find('=');
        // The name must match exactly, case included. The split is at the first '=', so a value
        // may itself contain more of them.
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) return std::string(pair.substr(eq + 1));
    }
    return {};
}

std::string UrlEncoded(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // As an unsigned byte, a value above 127 still shifts down to an index from 0 to 15: 0xE9
        // gives %E9.
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += kDigits[b >> 4];
            out += kDigits[b & 0x0F];
        }
    }
    return out;
}

}  // namespace orderd

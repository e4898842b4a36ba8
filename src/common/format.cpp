// Message template filling for the system's %s, %d and %f placeholders.
#include "common/format.h"

#include <cstdio>
#include <vector>

#include "common/kdw_error.h"

namespace kdw {

namespace {

// Copies a template to the output and replaces each placeholder with the next argument, formatted
// by its kind. Width and precision are read by one digit scanner that advances the caller's index
// and answers -1 when there are no digits, which is how the defaults are chosen later. Arguments
// are used strictly in order, and surplus ones are ignored.
int readNumber(std::string_view t, size_t& i) {
    int n = -1;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        // For "12", -1 becomes 1, then 1 * 10 + 2 = 12.
        n = (n < 0 ? 0 : n * 10) + (t[i] - '0');
        ++i;
    }
    return n;
}

}  // namespace

std::string Format(std::string_view tmpl, std::initializer_list<FormatArg> args) {
    std::vector<FormatArg> list(args);
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        char c = tmpl[i];
        if (c != '%') {
            out += c;
            continue;
        }
        ++i;
        // A doubled %% gives one percent sign and uses up no argument.
        if (i < tmpl.size() && tmpl[i] == '%') {
            out += '%';
            continue;
        }
        bool left = false;
        if (i < tmpl.size() && tmpl[i] == '-') {
            left = true;
            ++i;
        }
        int width = readNumber(tmpl, i);
        int precision = -1;
        if (i < tmpl.size() && tmpl[i] == '.') {
            ++i;
            precision = readNumber(tmpl, i);
        }
        // Covers a template that ends inside a placeholder, such as a lone % at its end.
        if (i >= tmpl.size()) throw EKDWError("Format '" + std::string(tmpl) + "' is invalid");
        char kind = tmpl[i];
        if (next >= list.size()) throw EKDWError("Format '" + std::string(tmpl) + "' lacks an argument");
        const FormatArg& arg = list[next++];
        std::string piece;
        char buf[128];
        switch (kind) {
            case 'd': {
                const long long* v = std::get_if<long long>(&arg);
                if (!v) throw EKDWError("Format '" + std::string(tmpl) + "' expects a whole number");
                // Precision here is the least number of digits, filled with zeros: %2.2d turns 5
                // into 05.
                std::snprintf(buf, sizeof buf, "%.*lld", precision < 0 ? 1 : precision, *v);
                piece = buf;
                break;
            }
            case 'f': {
                double v;
                // A whole number is accepted too, so 5 prints as 5.00.
                if (const double* d = std::get_if<double>(&arg)) v = *d;
                else if (const long long* n = std::get_if<long long>(&arg)) v = static_cast<double>(*n);
                else throw EKDWError("Format '" + std::string(tmpl) + "' expects a number");
                std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, v);
                piece = buf;
                break;
            }
            case 's': {
                const std::string* s = std::get_if<std::string>(&arg);
                if (!s) throw EKDWError("Format '" + std::string(tmpl) + "' expects a text");
                // For text the precision is a maximum length: %.3s cuts "abcdef" to "abc".
                piece = precision >= 0 ? s->substr(0, static_cast<size_t>(precision)) : *s;
                break;
            }
            default:
                throw EKDWError("Format '" + std::string(tmpl) + "' is invalid");
        }
        // Width only pads; a longer piece is kept whole.
        if (width > 0 && piece.size() < static_cast<size_t>(width)) {
            std::string pad(static_cast<size_t>(width) - piece.size(), ' ');
            piece = left ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}

}  // namespace kdw
